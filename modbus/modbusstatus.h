#pragma once

namespace modb_lib {

// Result of a MODBUS operation; 0 is success, callers treat every value above
// 5 as a failure. A device exception with code 1..4 is 256 + code.
using ModbusStatus = int;

enum ModbusStatusCode : int {
    mbsOk = 0,
    mbsPortBusy = 0x00E,
    mbsBadCrc = 0x011,
    mbsDeviceBusy = 0x06E,
    mbsSlaveException = 0x100,
    mbsNoAnswer = 0x210,
    mbsBadAnswer = 0x220,
    mbsNoIpAddress = 0x230,
    mbsMasterBadRequest = 0x301,
    mbsReadError = 0x430,
    mbsWriteError = 0x450,
    mbsOpenError = 0x470,
    mbsPortUsedByOther = 0x471,
    mbsRequestCheckError = 0x473,
};

// Whether a request's status is a failure. Success is 0 alone: every
// failure value is above 5, so this and "above 5" decide alike.
constexpr bool isFailure(ModbusStatus status)
{
    return status != mbsOk;
}

static_assert(mbsPortBusy > 5 && mbsBadCrc > 5 && mbsDeviceBusy > 5 && mbsSlaveException + 1 > 5 && mbsNoAnswer > 5
        && mbsBadAnswer > 5 && mbsNoIpAddress > 5 && mbsMasterBadRequest > 5 && mbsReadError > 5 && mbsWriteError > 5
        && mbsOpenError > 5 && mbsPortUsedByOther > 5 && mbsRequestCheckError > 5,
    "a failure status must be above 5, where callers that test for \"above 5\" see it");

// Result of the request and answer checks of a frame.
using PacketStatus = int;

enum PacketStatusCode : int {
    mpOk = 0,
    mpBadSlaveAddress = 256,
    mpLessLength = 257,
    mpOverLength = 258,
    mpBadCrc = 259,
    mpBadFunction = 260,
    mpBadFields = 261,
    mpBadData = 262,
    mpBroadcastRead = 263,
    mpOkSlaveException = 264,
    // A serial answer that begins with the request just sent: the line hands
    // back what was written (a two-wire adapter without echo suppression).
    mpEchoedRequest = 265,
};

// Exception codes that a MODBUS TCP gateway answers for the device behind it.
enum GatewayExceptionCode : int {
    exGatewayPathUnavailable = 0x0A, // no path to the unit addressed
    exGatewayTargetFailed = 0x0B, // the unit addressed did not answer
};

// Packet status passed by callers that want no packet text.
constexpr int mpNoText = 255;

} // namespace modb_lib
