#!/usr/bin/env python3
"""Checks the crank table of src/gear/crank_table.h: every cosine and sine correctly rounded.

Each entry is worked out again in 80-digit decimal arithmetic from the angle as the solver holds it
(crank * kPi / 180 in double arithmetic, which Python's floats repeat exactly) and rounded once to
the nearest double. Prints each entry that differs and exits 1 when any does.
"""
import re
import sys
from decimal import Decimal, getcontext

getcontext().prec = 80
K_PI = 3.141592653589793


def series(x, first_power):
    """sin (first_power 1) or cos (first_power 0) of the Decimal x by its Taylor series."""
    term = Decimal(1) if first_power == 0 else x
    total, n = term, first_power
    while True:
        term = -term * x * x / ((n + 1) * (n + 2))
        n += 2
        if abs(term) < Decimal(10) ** -75:
            return total
        total += term


def main(path):
    text = open(path, encoding="utf-8").read()
    entries = re.findall(r"\{(-?0x[0-9a-fp.+-]+), (-?0x[0-9a-fp.+-]+)\},\s*// (-?\d+)", text)
    if len(entries) != 721:
        print(f"{path}: {len(entries)} entries, not 721")
        return 1
    wrong = 0
    for index, (cos_text, sin_text, crank_text) in enumerate(entries):
        crank = int(crank_text)
        if crank != index - 360:
            print(f"entry {index} is marked {crank}, not {index - 360}")
            wrong += 1
            continue
        x = Decimal(crank * K_PI / 180)  # the double, exactly
        for name, written, power in (("cos", cos_text, 0), ("sin", sin_text, 1)):
            exact = float(series(x, power))  # float() of a Decimal rounds once, to nearest
            if float.fromhex(written) != exact:
                print(f"{name} {crank}: table {written}, correctly rounded {exact.hex()}")
                wrong += 1
    print(f"{len(entries)} crank angles checked, {wrong} entries wrong")
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
