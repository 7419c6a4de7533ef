#!/usr/bin/python3
"""A MODBUS slave built on pymodbus, the independent peer of tst_pymodbuspeer.

Serves one unit over MODBUS TCP on 127.0.0.1 (an ephemeral port) or over RTU on
a serial device at 19200 8N1. Prints "READY <tcp port or device>" once it
listens and exits when its standard input closes, so a test that dies takes
it along.

One slave serves a whole test class: lines on its standard input change it
between tests, each answered with "OK <line>" once applied:
  reset             the data, identification and refusal as started
  ident HEX         Report Slave ID bytes before the run indicator
  refuse-id CODE    answer Report Slave ID with this exception ("none": answer)

Addresses are the ones on the wire (no offset of one).
"""

import argparse
import asyncio
import logging
import sys
import threading

from pymodbus.datastore import ModbusServerContext, ModbusSequentialDataBlock, ModbusSlaveContext
from pymodbus.framer.rtu_framer import ModbusRtuFramer
from pymodbus.framer.socket_framer import ModbusSocketFramer
from pymodbus.other_message import ReportSlaveIdRequest
from pymodbus.server.async_io import ModbusConnectedRequestHandler, ModbusSerialServer, ModbusTcpServer

BLOCK_SIZE = 1000


class FencedBlock(ModbusSequentialDataBlock):
    """A data block with a range that does not exist (illegal data address)
    and a range whose access fails inside the device (slave device failure)."""

    def __init__(self, values, refused=None, failing=None):
        super().__init__(0, values)
        self.refused = refused
        self.failing = failing

    @staticmethod
    def _overlaps(fence, address, count):
        return fence is not None and address <= fence[1] and address + count - 1 >= fence[0]

    def validate(self, address, count=1):
        if self._overlaps(self.refused, address, count):
            return False
        return super().validate(address, count)

    def getValues(self, address, count=1):
        if self._overlaps(self.failing, address, count):
            raise RuntimeError("simulated device fault")
        return super().getValues(address, count)

    def setValues(self, address, values):
        if self._overlaps(self.failing, address, len(values)):
            raise RuntimeError("simulated device fault")
        super().setValues(address, values)


def parse_range(text):
    lo, _, hi = text.partition("-")
    return (int(lo, 0), int(hi or lo, 0))


def parse_values(text):
    """"ADDR=v1,v2,..." -> (address, [values])"""
    addr, _, values = text.partition("=")
    return int(addr, 0), [int(v, 0) for v in values.split(",") if v]


def make_block(initial, refused, failing, as_bits):
    values = [False] * BLOCK_SIZE if as_bits else [0] * BLOCK_SIZE
    for addr, items in initial:
        for i, v in enumerate(items):
            values[addr + i] = bool(v) if as_bits else v & 0xFFFF
    return FencedBlock(values, refused, failing)


def refusable_report_slave_id(state):
    class RefusableReportSlaveId(ReportSlaveIdRequest):
        def execute(self, context=None):
            if state["refuse_id"] is not None:
                return self.doException(state["refuse_id"])
            return super().execute(context)

    return RefusableReportSlaveId


def counting_handler(block, address):
    """A TCP session handler that counts the accepted connections in a holding register."""

    class CountingHandler(ModbusConnectedRequestHandler):
        def connection_made(self, transport):
            super().connection_made(transport)
            block.values[address] = (block.values[address] + 1) & 0xFFFF

    return CountingHandler


def serve_commands(loop, apply):
    """Runs the commands of standard input in the event loop; the returned
    event is set when standard input closes."""
    done = asyncio.Event()

    def run(line):
        try:
            apply(line)
            print(f"OK {line}", flush=True)
        except Exception as error:  # a bad command is the test's bug: say so
            print(f"FAILED {line}: {error}", flush=True)

    def wait():
        try:
            for raw in sys.stdin.buffer:
                line = raw.decode().strip()
                if line:
                    loop.call_soon_threadsafe(run, line)
        finally:
            loop.call_soon_threadsafe(done.set)

    threading.Thread(target=wait, daemon=True).start()
    return done


async def serve(args):
    holding = make_block(args.hr, args.refuse_hr, args.fail_hr, False)
    coils = make_block(args.coils, args.refuse_coils, args.fail_coils, True)
    initial = (list(holding.values), list(coils.values))
    unit = ModbusSlaveContext(hr=holding, co=coils, zero_mode=True)
    # ReportSlaveIdRequest.execute answers with this attribute of the unit's
    # context, followed by its own run indicator byte (0xFF).
    unit.reportSlaveIdData = bytes.fromhex(args.ident)
    state = {"refuse_id": args.refuse_id}

    def apply(line):
        command, _, argument = line.partition(" ")
        if command == "reset":
            holding.values[:] = initial[0]
            coils.values[:] = initial[1]
            unit.reportSlaveIdData = bytes.fromhex(args.ident)
            state["refuse_id"] = args.refuse_id
        elif command == "ident":
            unit.reportSlaveIdData = bytes.fromhex(argument)
        elif command == "refuse-id":
            state["refuse_id"] = None if argument == "none" else int(argument, 0)
        else:
            raise ValueError("unknown command")
    context = ModbusServerContext(slaves={args.unit: unit}, single=False)

    if args.transport == "tcp":
        handler = counting_handler(holding, args.count_clients) if args.count_clients is not None else None
        # With broadcasts on, pymodbus takes every unit id in and answers one it does not serve with
        # exception 0x0B, as a gateway whose target device is silent.
        server = ModbusTcpServer(context, framer=ModbusSocketFramer, address=("127.0.0.1", 0), handler=handler,
                                 broadcast_enable=args.gateway)
    else:
        server = ModbusSerialServer(context, framer=ModbusRtuFramer, port=args.device, baudrate=19200,
                                    bytesize=8, parity="N", stopbits=1, timeout=0)
    server.decoder.register(refusable_report_slave_id(state))

    loop = asyncio.get_running_loop()
    quit_event = serve_commands(loop, apply)
    if args.transport == "tcp":
        task = asyncio.create_task(server.serve_forever())
        await server.serving
        where = server.server.sockets[0].getsockname()[1]
    else:
        await server.start()
        if server.transport is None:
            print(f"FAILED cannot open {args.device}", flush=True)
            return 1
        task = None
        where = args.device
    print(f"READY {where}", flush=True)

    await quit_event.wait()
    await server.shutdown()
    if task:
        task.cancel()
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("transport", choices=["tcp", "rtu"])
    parser.add_argument("--device", help="serial device (rtu)")
    parser.add_argument("--unit", type=int, default=1)
    parser.add_argument("--ident", default="00", help="Report Slave ID bytes in hex, before the run indicator")
    parser.add_argument("--hr", action="append", type=parse_values, default=[], help="ADDR=v1,v2,...")
    parser.add_argument("--coils", action="append", type=parse_values, default=[], help="ADDR=0,1,...")
    parser.add_argument("--refuse-hr", type=parse_range, help="LO-HI: illegal data address (exception 2)")
    parser.add_argument("--refuse-coils", type=parse_range, help="LO-HI: illegal data address (exception 2)")
    parser.add_argument("--fail-hr", type=parse_range, help="LO-HI: device failure (exception 4)")
    parser.add_argument("--fail-coils", type=parse_range, help="LO-HI: device failure (exception 4)")
    parser.add_argument("--refuse-id", type=int, help="answer Report Slave ID with this exception code")
    parser.add_argument("--count-clients", type=int, help="ADDR: holding register counting TCP connections")
    parser.add_argument("--gateway", action="store_true", help="tcp: answer other unit ids with exception 0x0B")
    parser.add_argument("--verbose", action="store_true", help="pymodbus debug log on stderr")
    args = parser.parse_args()
    if args.transport == "rtu" and not args.device:
        parser.error("rtu needs --device")

    # pymodbus installs a root handler on import; it logs every exception answer as an error.
    logging.getLogger().setLevel(logging.DEBUG if args.verbose else logging.CRITICAL)
    return asyncio.run(serve(args))


if __name__ == "__main__":
    sys.exit(main())
