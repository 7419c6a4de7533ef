#!/usr/bin/python3
"""Drive a MODBUS slave with pymodbus, as an independent peer for the simulator tests.

usage: pymodbus_client.py (--tcp HOST:PORT | --rtu DEVICE) [--slave N] OP...

OP is one of
  rh:ADDR:COUNT     read holding registers (3)
  rc:ADDR:COUNT     read coils (1)
  wr:ADDR:VALUE     write single register (6)
  wrs:ADDR:V,V,...  write multiple registers (16)
  wc:ADDR:0|1       write single coil (5)
  wcs:ADDR:B,B,...  write multiple coils (15)
  rsid              report slave id (17)

One JSON object per OP is printed on its own line, in order: {"op": OP} plus
"registers", "bits" (as many as asked for), "identifier" (hex), "ok", or
"exception" (the exception code) or "error" (no usable answer).
"""

import argparse
import json
import sys

from pymodbus.client import ModbusSerialClient, ModbusTcpClient
from pymodbus.other_message import ReportSlaveIdRequest
from pymodbus.pdu import ExceptionResponse


def run(client, slave, op):
    parts = op.split(":")
    kind = parts[0]
    if kind == "rh":
        return client.read_holding_registers(int(parts[1]), int(parts[2]), slave=slave)
    if kind == "rc":
        return client.read_coils(int(parts[1]), int(parts[2]), slave=slave)
    if kind == "wr":
        return client.write_register(int(parts[1]), int(parts[2]), slave=slave)
    if kind == "wrs":
        return client.write_registers(int(parts[1]), [int(v) for v in parts[2].split(",")], slave=slave)
    if kind == "wc":
        return client.write_coil(int(parts[1]), parts[2] == "1", slave=slave)
    if kind == "wcs":
        return client.write_coils(int(parts[1]), [v == "1" for v in parts[2].split(",")], slave=slave)
    if kind == "rsid":
        return client.execute(ReportSlaveIdRequest(unit=slave))
    raise ValueError("unknown operation " + op)


def describe(op, response):
    result = {"op": op}
    if isinstance(response, ExceptionResponse):
        result["exception"] = response.exception_code
    elif response is None or not hasattr(response, "function_code") or response.isError():
        result["error"] = str(response)
    elif op.startswith("rh"):
        result["registers"] = list(response.registers)
    elif op.startswith("rc"):
        result["bits"] = [1 if b else 0 for b in response.bits[: int(op.split(":")[2])]]
    elif op == "rsid":
        result["identifier"] = bytes(response.identifier).hex()
    else:
        result["ok"] = True
    return result


def main():
    parser = argparse.ArgumentParser()
    target = parser.add_mutually_exclusive_group(required=True)
    target.add_argument("--tcp")
    target.add_argument("--rtu")
    parser.add_argument("--slave", type=int, default=1)
    parser.add_argument("ops", nargs="+")
    args = parser.parse_args()

    if args.tcp:
        host, port = args.tcp.rsplit(":", 1)
        client = ModbusTcpClient(host, port=int(port), timeout=2, retries=0)
    else:
        client = ModbusSerialClient(port=args.rtu, baudrate=19200, timeout=2, retries=0, strict=False)
    if not client.connect():
        print(json.dumps({"error": "cannot connect"}))
        return 1
    try:
        for op in args.ops:
            try:
                print(json.dumps(describe(op, run(client, args.slave, op))), flush=True)
            except Exception as error:  # report and go on: the test compares line by line
                print(json.dumps({"op": op, "error": repr(error)}), flush=True)
    finally:
        client.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
