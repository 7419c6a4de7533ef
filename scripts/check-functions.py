#!/usr/bin/env python3
"""Lists the product functions that are longer than a limit (100 lines).

The sources are formatted by clang-format with the repository's .clang-format,
which puts the opening brace of every function definition on a line of its own
at column 0 (BraceWrapping.AfterFunction), after the signature:

    QString Foo::bar(int value,
        bool flag) const
    {
        ...
    }

A definition is therefore found by such a "{" line; its signature starts at the
closest line above it that begins at column 0 (continuation lines and the
initializer list of a constructor are indented). Classes and structs put their
brace there too and are skipped. The body ends at the matching "}", found by
counting braces outside comments, string and character literals.

The length of a function is counted from the first line of its signature to its
closing brace, both included. Functions defined inside a class body (indented
braces) are not looked at.

Usage: scripts/check-functions.py [--max N] [ROOT]
Prints "file:line: length lines name" for each function over the limit and exits
with 1 when there is one, 0 otherwise; the frame-check tables of the link
(ACCEPTED) are listed but let it pass. ROOT defaults to the repository root.
"""

import argparse
import os
import re
import sys

PRODUCT_DIRS = ("app", "modbus", "project", "pages", "lights", "beeper")
# The link's frame-check tables: one case a MODBUS function, each with its own
# length and field rules, read best as one switch. Listed when long, never a
# failure.
ACCEPTED = {
    ("modbus/framecheck.cpp", "checkRequest"),
    ("modbus/framecheck.cpp", "checkResponse"),
}
SOURCE_SUFFIXES = (".cpp", ".h")
# Column-0 lines that open a brace which is not a function body.
NOT_A_FUNCTION = re.compile(r"^(template\s*<.*>\s*)?(class|struct|union|namespace|enum|extern)\b")
# The qualified name in front of the parameter list.
SIGNATURE_NAME = re.compile(r"([~\w:]+(?:operator\s*[^\s(]+)?)\s*\(")


def strip_code(lines):
    """The lines with comments and literals blanked out, so that only the code's
    own braces remain. Keeps the line count."""
    result = []
    in_block_comment = False
    raw_end = None
    for line in lines:
        out = []
        i = 0
        n = len(line)
        while i < n:
            if raw_end is not None:
                end = line.find(raw_end, i)
                if end < 0:
                    i = n
                    continue
                i = end + len(raw_end)
                raw_end = None
                continue
            if in_block_comment:
                end = line.find("*/", i)
                if end < 0:
                    i = n
                    continue
                i = end + 2
                in_block_comment = False
                continue
            c = line[i]
            if line.startswith("//", i):
                break
            if line.startswith("/*", i):
                in_block_comment = True
                i += 2
                continue
            raw = re.match(r'(?:u8|u|U|L)?R"([^(\s]*)\(', line[i:])
            if raw and (i == 0 or not (line[i - 1].isalnum() or line[i - 1] == "_")):
                raw_end = ")" + raw.group(1) + '"'
                i += raw.end()
                continue
            if c in "\"'":
                # A digit separator (1'000'000) is no character literal.
                if c == "'" and i > 0 and line[i - 1].isalnum() and i + 1 < n and line[i + 1].isalnum():
                    i += 1
                    continue
                j = i + 1
                while j < n and line[j] != c:
                    j += 2 if line[j] == "\\" else 1
                i = j + 1
                continue
            out.append(c)
            i += 1
        result.append("".join(out))
    return result


def signature_start(lines, brace_index):
    """Index of the column-0 line that starts the signature in front of the
    brace, or None when there is none."""
    i = brace_index - 1
    while i >= 0:
        line = lines[i]
        if line.strip() == "" or line.lstrip().startswith("//"):
            return None
        if not line[0].isspace():
            return i
        i -= 1
    return None


def matching_brace(code, brace_index):
    """Index of the line that closes the brace opened on brace_index."""
    depth = 0
    for i in range(brace_index, len(code)):
        for c in code[i]:
            if c == "{":
                depth += 1
            elif c == "}":
                depth -= 1
                if depth == 0:
                    return i
    return None


def function_name(signature):
    """The qualified name of the function a signature declares."""
    match = SIGNATURE_NAME.search(signature)
    return match.group(1) if match else signature.strip()


def long_functions(path, limit):
    with open(path, encoding="utf-8", errors="replace") as f:
        lines = f.read().split("\n")
    code = strip_code(lines)
    found = []
    i = 0
    while i < len(lines):
        if code[i].rstrip() != "{" or lines[i][:1] != "{":
            i += 1
            continue
        start = signature_start(lines, i)
        end = matching_brace(code, i)
        if end is None:
            break
        if start is not None and not NOT_A_FUNCTION.match(lines[start]) and not lines[start].startswith("#"):
            length = end - start + 1
            if length > limit:
                signature = " ".join(line.strip() for line in lines[start:i])
                found.append((start + 1, length, function_name(signature)))
            i = end + 1
        else:
            # A class or namespace body: the functions inside still count.
            i += 1
    return found


def product_files(root):
    for folder in PRODUCT_DIRS:
        for dirpath, dirnames, filenames in os.walk(os.path.join(root, folder)):
            dirnames[:] = sorted(d for d in dirnames if not d.startswith("build"))
            for name in sorted(filenames):
                if name.endswith(SOURCE_SUFFIXES):
                    yield os.path.join(dirpath, name)


def main():
    parser = argparse.ArgumentParser(description="Lists product functions longer than a limit.")
    parser.add_argument("--max", type=int, default=100, help="longest allowed function, in lines (default 100)")
    parser.add_argument("root", nargs="?", default=os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    args = parser.parse_args()

    count = 0
    for path in product_files(args.root):
        relative = os.path.relpath(path, args.root).replace(os.sep, "/")
        for line, length, name in long_functions(path, args.max):
            accepted = (relative, name) in ACCEPTED
            note = " (accepted: frame-check table)" if accepted else ""
            print("%s:%d: %d lines %s%s" % (relative, line, length, name, note))
            count += 0 if accepted else 1
    return 1 if count else 0


if __name__ == "__main__":
    sys.exit(main())
