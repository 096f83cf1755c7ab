#!/usr/bin/env python3
"""Random command lines against the commands, for a bounded time: each run in a fresh folder with a
data file of two gears, a link to it, a second data file and a few other files, and after each run
the checks that nothing was lost or shown wrong:

- the data files are as they were (only `optimise --save` and `scale --save` may add a record at
  the end, and the file then still reads to its end);
- no output holds `nan` or `inf` where a number stands (standard output, and an output file in a
  text format);
- the run ended by itself with status 0, 1 or 2 (no signal, no abort), and a failure said why,
  on standard error or in its result.

usage: tools/fuzz_commands.py [--seconds N] [--seed S] [--runs N] path/to/marvane
Each finding is printed with the command line that repeats it; the exit status is 1 when there was
one.
"""

import argparse
import os
import random
import re
import shutil
import stat
import subprocess
import sys
import tempfile
import time

DEMO = [
    "Marvane_demo", "-1", "4.250000", "35.750000", "11.000000", "0.840000", "0.560000",
    "36.000000", "44.000000", "20.000000", "19.000000", "7.000000", "45.000000", "9.000000",
    "1.500000", "2.250000", "65.000000", "4.000000", "17.000000", "41.000000", "24.600000",
]
FIELDS = ["ab", "cb", "fe", "lap", "pw", "aq", "de", "pn", "at", "dg1", "gg1", "gh", "mh", "mn",
          "rs", "cd", "as", "fs", "jt"]


def record(title, changes=None):
    values = list(DEMO)
    values[0] = title
    for index, value in (changes or {}).items():
        values[index] = value
    return "\n".join(values) + "\n"


DATA = record("A") + record("B", {2: "4.300000"})
OTHER = record("C")

# Values of every kind: sound ones, edges, nonsense, extremes.
NUMBERS = ["0", "1", "-1", "20", "-20", "2.5", "0.5", "1e-300", "1e-12", "1e155", "1e308", "-1e308",
           "nan", "inf", "-inf", "x", "", "1e400", "4.25", "35.75", "0.000001", "99999999999"]
# Values the editor refuses, which the analysis must refuse too, never showing nan or inf.
EXTREMES = ["1e155", "1e308", "-1e308", "1e-300", "1e-12", "0", "99999999999", "-99999999999"]
ANGLES = ["-25:25:2.5", "10:20:5", "0:0:1", "20:10:5", "1:2:0", "-25:25:0.5", "a:b:c", "1:2",
          "-1e308:1e308:1e300", "25:-25:-5", "0:1e9:1", "nan:1:1"]
OVER = ["+-10:25:2.5", "20", "-20,20", "+-20", "1:2:0", "x", "", "0:1e9:1", "-25:25:0.05"]
OUTPUTS = ["out.txt", "out.csv", "out.json", "out.svg", "out.dxf", "out.png", "out.pdf", "mardata",
           "MARDATA", "./Mardata", "link", "hard", "other.dat", "sub/../mardata", "sub",
           "nowhere", "null", "full", "/dev/stdout", "sub/deep/out.txt", "ro.txt"]
FILES = ["other.dat", "mardata", "link", "missing.dat", "sub", "empty.dat", "junk.dat", "/dev/null"]
GEARS = ["A", "B", "C", "demo", "Nope", "", "Marvane_demo"]
TEXT_ENDINGS = (".txt", ".csv", ".json", ".svg", ".dxf")
NAN = re.compile(rb"(?<![A-Za-z_])-?(nan|inf)(?![A-Za-z_])", re.IGNORECASE)


# Lengths as they are typed, in either unit and as fractions, and some that are none.
LENGTHS = ["3/32", "4 1/4", "4-1/4", "508mm", "1 1/16in", "-3/64", "1/0", "1 5/4", "12.7 mm",
           "3/32mm", "2ft", "1e308mm"]


def pick(rng, values):
    return rng.choice(values)


def gear_options(rng):
    args = []
    if rng.random() < 0.3:
        args += ["--file", pick(rng, FILES)]
    if rng.random() < 0.5:
        args += ["--gear", pick(rng, GEARS)]
    for _ in range(rng.choice([0, 1, 1, 2])):
        field = pick(rng, FIELDS + ["slide", "nope"])
        value = pick(rng, EXTREMES if rng.random() < 0.4 else NUMBERS)
        if rng.random() < 0.2:
            value = pick(rng, LENGTHS)
        args += ["--set", f"{field}={value}"]
    if rng.random() < 0.3:
        args += ["--show", pick(rng, ["in", "mm", "cm"])]
    if rng.random() < 0.2:
        args += pick(rng, [["--fractions"], ["--decimals", pick(rng, ["0", "4", "9", "-1"])]])
    return args


def output_option(rng, required=False):
    if required or rng.random() < 0.6:
        return ["--output", pick(rng, OUTPUTS)]
    return []


def angle_options(rng):
    roll = rng.random()
    if roll < 0.4:
        return ["--angles", pick(rng, ANGLES)]
    if roll < 0.7:
        return [word for _ in range(rng.randint(1, 3)) for word in ("--angle", pick(rng, NUMBERS))]
    return []


def command_line(rng):
    kind = pick(rng, ["events", "trace", "draw", "report", "study", "optimise", "tolerance",
                      "scale", "bogus"])
    if kind == "events":
        args = ["events"] + angle_options(rng)
        if rng.random() < 0.5:
            args += ["--format", pick(rng, ["table", "csv", "json", "xml"])]
        if rng.random() < 0.2:
            args += ["--exhaust-lap", pick(rng, NUMBERS)]
    elif kind == "trace":
        args = ["trace", "--angle", pick(rng, NUMBERS)]
        if rng.random() < 0.5:
            args += ["--format", pick(rng, ["csv", "json", "table"])]
    elif kind == "draw":
        what = pick(rng, ["ovals", "gear", "events", "nope"])
        args = ["draw", what]
        if what == "gear":
            if rng.random() < 0.5:
                args += ["--angle", pick(rng, NUMBERS)]
            if rng.random() < 0.5:
                args += ["--crank", pick(rng, ["0", "90", "-360", "400", "x"])]
        else:
            args += angle_options(rng)
        if rng.random() < 0.3:
            args += ["--unit", pick(rng, ["in", "mm", "ft"])]
        if rng.random() < 0.3:
            args += ["--scale", pick(rng, ["1:5", "2:1", "0.2", "0", "x", "1:0"])]
        return args + gear_options(rng) + output_option(rng, required=True)
    elif kind == "report":
        args = ["report"] + angle_options(rng)
        if rng.random() < 0.3:
            args += ["--max-swing", pick(rng, NUMBERS)]
        return args + gear_options(rng) + output_option(rng, required=True)
    elif kind == "study":
        args = ["study"]
        for _ in range(rng.choice([1, 1, 2, 3])):
            args += ["--vary", f"{pick(rng, FIELDS)}={pick(rng, ['18:22:1', '1:2:0.5', '0:1:0', 'x', '4:5:0.25'])}"]
        if rng.random() < 0.3:
            args += ["--over", pick(rng, OVER)]
        if rng.random() < 0.5:
            args += ["--format", pick(rng, ["table", "csv", "json"])]
    elif kind == "optimise":
        args = ["optimise"]
        for _ in range(rng.choice([0, 1, 1, 2])):
            bounds = pick(rng, ["", "=4:5", "=5:4", "=x:1"])
            args += ["--vary", pick(rng, FIELDS) + bounds]
        args += ["--evaluations", pick(rng, ["1", "5", "30", "0", "-1", "2000000", "x"])]
        if rng.random() < 0.3:
            args += ["--keep", pick(rng, ["lead>=0.01", "swing<=25", "lead<=x", "nope>=1"])]
        if rng.random() < 0.3:
            args += ["--over", pick(rng, OVER)]
        if rng.random() < 0.5:
            args += ["--save", pick(rng, ["New", "A", "C", "two words", "x" * 30, ""])]
        if rng.random() < 0.3:
            args += ["--format", pick(rng, ["table", "csv", "json"])]
    elif kind == "tolerance":
        args = ["tolerance"] + angle_options(rng)
        for _ in range(rng.choice([0, 1, 1, 2])):
            value = pick(rng, NUMBERS)
            args += ["--tol", value if rng.random() < 0.5 else f"{pick(rng, FIELDS)}={value}"]
        if rng.random() < 0.3:
            args += ["--pin-clearance", pick(rng, NUMBERS)]
        if rng.random() < 0.3:
            args += ["--samples", pick(rng, ["1", "50", "0", "-1", "20000000", "x"])]
        if rng.random() < 0.3:
            args += ["--part", pick(rng, ["bands", "ranked", "slopes", "nope"]), "--format", "csv"]
        elif rng.random() < 0.5:
            args += ["--format", pick(rng, ["table", "csv", "json"])]
    elif kind == "scale":
        args = ["scale"]
        if rng.random() < 0.9:
            args += ["--ratio", pick(rng, ["1:11.3", "11.3:1", "0.5", "0", "-1", "1:", "a:b", "1:0",
                                           "1e-12", "1e300", "inf"])]
        if rng.random() < 0.4:
            args += ["--keep", pick(rng, ["lap,pw", "lap", "rs", "slide", "lapp", "lap,", ""])]
        if rng.random() < 0.3:
            args += ["--over", pick(rng, OVER)]
        if rng.random() < 0.3:
            args += ["--save", pick(rng, ["New", "A", "C", "two words", "x" * 30, ""])]
        if rng.random() < 0.4:
            args += ["--format", pick(rng, ["table", "csv", "json"])]
    else:
        args = [pick(rng, ["bogus", "--bogus", "events --nope"])]
    return args + gear_options(rng) + output_option(rng)


def make_folder():
    folder = tempfile.mkdtemp(prefix="marvane-fuzz-commands-")
    with open(os.path.join(folder, "mardata"), "w") as f:
        f.write(DATA)
    with open(os.path.join(folder, "other.dat"), "w") as f:
        f.write(OTHER)
    with open(os.path.join(folder, "empty.dat"), "w"):
        pass
    with open(os.path.join(folder, "junk.dat"), "w") as f:
        f.write(record("J") + "broken\n-1\n")
    with open(os.path.join(folder, "ro.txt"), "w") as f:
        f.write("read only\n")
    os.chmod(os.path.join(folder, "ro.txt"), 0o444)
    os.symlink("mardata", os.path.join(folder, "link"))
    os.link(os.path.join(folder, "mardata"), os.path.join(folder, "hard"))
    os.symlink("missing", os.path.join(folder, "nowhere"))
    os.mkdir(os.path.join(folder, "sub"))
    # Scratch devices like /dev/null and /dev/full, never the machine's own (only root may make
    # them; elsewhere those names are simply missing).
    for name, minor in (("null", 3), ("full", 7)):
        try:
            os.mknod(os.path.join(folder, name), 0o666 | stat.S_IFCHR, os.makedev(1, minor))
        except PermissionError:
            pass
    return folder


def only_added(before, after):
    """Whether `after` is `before` with whole records added at its end."""
    if not after.startswith(before):
        return False
    added = after[len(before):].split()
    return len(added) % len(DEMO) == 0


def output_written(folder, args):
    if "--output" not in args:
        return False
    path = os.path.join(folder, args[args.index("--output") + 1])
    # A device takes the result as it is written; a file must hold it.
    return os.path.exists(path) and (not os.path.isfile(path) or os.path.getsize(path) > 0)


def check(folder, args, run):
    findings = []
    if run.returncode < 0 or run.returncode > 2:
        findings.append(f"status {run.returncode}")
    # A row or a gear that failed is told in the result itself (the table's row says why), or
    # on standard error.
    told = run.stderr.strip() or run.stdout.strip() or output_written(folder, args)
    if run.returncode != 0 and not told:
        findings.append("a failure without a message")
    if b"terminate" in run.stderr or b"Assertion" in run.stderr or b"Sanitizer" in run.stderr:
        findings.append("an abort: " + run.stderr.decode(errors="replace")[:200])
    saving = ("optimise" in args or "scale" in args) and "--save" in args
    # The data file of the folder always counts; the second one only when --file names it.
    named = args[args.index("--file") + 1] if "--file" in args else None
    for name, before in (("mardata", DATA), ("other.dat", OTHER)):
        if name == "other.dat" and named != "other.dat":
            continue
        path = os.path.join(folder, name)
        try:
            with open(path) as f:
                after = f.read()
        except OSError as error:
            findings.append(f"{name} lost: {error}")
            continue
        if after != before and not (saving and only_added(before, after)):
            findings.append(f"{name} changed")
    if NAN.search(run.stdout):
        findings.append("nan or inf on standard output")
    if "--output" in args:
        output = args[args.index("--output") + 1]
        path = os.path.join(folder, output)
        if output.endswith(TEXT_ENDINGS) and os.path.isfile(path):
            with open(path, "rb") as f:
                if NAN.search(f.read()):
                    findings.append(f"nan or inf in {output}")
    for device in ("null", "full"):
        path = os.path.join(folder, device)
        if os.path.lexists(path) and not stat.S_ISCHR(os.lstat(path).st_mode):
            findings.append(f"the device {device} was replaced")
    return findings


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("program")
    parser.add_argument("--seconds", type=float, default=60)
    parser.add_argument("--runs", type=int, default=0, help="stop after this many (0: no limit)")
    parser.add_argument("--seed", type=int, default=int(time.time()))
    options = parser.parse_args()
    program = os.path.realpath(options.program)
    rng = random.Random(options.seed)
    # Fontconfig, which cairo asks for fonts, keeps its caches to the end of the process: not a
    # leak of the program's, as in the tests.
    suppressions = os.path.join(os.path.dirname(os.path.realpath(__file__)), "..", "tests",
                                "lsan.supp")
    os.environ.setdefault("LSAN_OPTIONS", "suppressions=" + os.path.realpath(suppressions))
    print(f"fuzz_commands: seed {options.seed}, {options.seconds:g} s", flush=True)
    end = time.monotonic() + options.seconds
    runs = found = 0
    while time.monotonic() < end and (options.runs == 0 or runs < options.runs):
        args = command_line(rng)
        folder = make_folder()
        try:
            try:
                run = subprocess.run([program] + args, cwd=folder, stdin=subprocess.DEVNULL,
                                     capture_output=True, timeout=60)
            except subprocess.TimeoutExpired:
                findings = ["no end within 60 s"]
            else:
                findings = check(folder, args, run)
        finally:
            os.chmod(os.path.join(folder, "ro.txt"), 0o644)
            shutil.rmtree(folder, ignore_errors=True)
        runs += 1
        if findings:
            found += 1
            shown = " ".join(repr(a) if (not a or " " in a) else a for a in args)
            print(f"finding: marvane {shown}\n  " + "\n  ".join(findings), flush=True)
    print(f"fuzz_commands: {runs} command lines, {found} with findings")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
