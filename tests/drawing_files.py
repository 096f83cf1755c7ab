#!/usr/bin/python3
"""Whole runs of marvane draw and marvane report, their files read by real readers.

usage: drawing_files.py MARVANE CHECK    CHECK is dxf, svg, pdf or errors

dxf     the gear drawing read by ezdxf: a clean audit, every link's length and the slide's
        radius equal to the record's at several crank angles, each kind of part on its layer
svg     the oval diagrams parse as XML and render with rsvg-convert; one vertex per crank degree,
        the lap and port lines at plus and minus the lap and lap + port width in the gear's units
pdf     the report renders page by page with pdftoppm; its text holds the dimensions and the
        verdicts of the checks, whose limits the options set
errors  bad input: unknown extension, unwritable path, a range with no angle, notches and
        positions at which the gear cannot be placed
"""
import json
import math
import os
import re
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree

MARVANE = sys.argv[1]
LINK_TOLERANCE = 1e-6  # gear units: DXF coordinates carry the solver's doubles
SVG_TOLERANCE = 0.01   # millimetres: cairo holds SVG coordinates on a grid of 1/256 mm
failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
    return condition


def run(folder, *args):
    result = subprocess.run([MARVANE, *args], cwd=folder, capture_output=True, text=True)
    return result.returncode, result.stdout, result.stderr


def record(folder, *gear_options):
    """The gear record as the program holds it, read from marvane events' JSON."""
    status, out, err = run(folder, "events", "--gear", "demo", *gear_options, "--angle", "20",
                           "--format", "json")
    assert status == 0, err
    return json.loads(out)["gear"]


def dxf_links(path):
    import ezdxf
    doc = ezdxf.readfile(path)
    auditor = doc.audit()
    check(not auditor.errors and not auditor.fixes,
          f"{path}: the audit found {[e.message for e in auditor.errors + auditor.fixes]}")
    lengths, slides, layers, letters = {}, [], set(), set()
    for entity in doc.modelspace():
        layers.add(entity.dxf.layer)
        name = None
        if entity.has_xdata("MARVANE"):
            name = entity.get_xdata("MARVANE")[0].value
        kind = entity.dxftype()
        if kind == "LINE" and name:
            check(name not in lengths, f"{path}: the link {name} is drawn twice")
            lengths[name] = math.dist(entity.dxf.start, entity.dxf.end)
        elif entity.dxf.layer == "SLIDE":
            slides.append(entity)
        elif kind == "TEXT" and entity.dxf.layer == "LETTERS":
            letters.add(entity.dxf.text)
    return doc, lengths, slides, layers, letters


def check_dxf(folder):
    gears = [((), "curved slide"), (("--set", "mn=0.4", "--set", "slide=1", "--set", "rs=10000"),
                                    "straight slide with an offset top joint")]
    for options, what in gears:
        gear = record(folder, *options)
        expected = ["ab", "cb", "fe", "de", "gh", "mh", "pn", "cd", "dg1", "gg1", "at", "jt",
                    "aq", "as", "fs"] + (["mn"] if gear["mn"] else [])
        for angle, crank in [(20, 0), (20, 45), (20, 137), (-20, 200), (0.3, 270), (-12.5, 333)]:
            path = os.path.join(folder, f"gear_{angle}_{crank}.dxf")
            status, _, err = run(folder, "draw", "gear", "--gear", "demo", *options,
                                 "--angle", str(angle), "--crank", str(crank), "--output", path)
            where = f"{what}, slide angle {angle}, crank {crank}"
            if not check(status == 0, f"{where}: exit status {status}: {err}"):
                continue
            doc, lengths, slides, layers, letters = dxf_links(path)
            check(doc.header["$INSUNITS"] == 1, f"{where}: $INSUNITS {doc.header['$INSUNITS']}")
            check(sorted(lengths) == sorted(expected),
                  f"{where}: links {sorted(lengths)}, not {sorted(expected)}")
            for name, length in lengths.items():
                check(abs(length - gear[name]) <= LINK_TOLERANCE,
                      f"{where}: {name} measures {length!r}, the record says {gear[name]!r}")
            check(len(slides) == 1, f"{where}: {len(slides)} slides")
            slide = slides[0]
            j = (gear["cb"] - gear["jt"], gear["at"])
            if gear["slide"] == -1:
                check(slide.dxftype() == "ARC" and abs(slide.dxf.radius - gear["rs"]) <= LINK_TOLERANCE,
                      f"{where}: the slide is {slide.dxftype()} of radius {slide.dxf.get('radius')}")
                check(abs(math.dist((slide.dxf.center.x, slide.dxf.center.y), j) - gear["rs"]) <= LINK_TOLERANCE,
                      f"{where}: the slide's arc does not pass through j")
            else:
                check(slide.dxftype() == "LINE", f"{where}: a straight slide drawn as {slide.dxftype()}")
            for layer in ["LINKS", "JOINTS", "SLIDE", "FIXED_POINTS", "VALVE", "PORTS",
                          "CONSTRUCTION", "LETTERS"]:
                check(layer in layers and doc.layers.has_entry(layer), f"{where}: no layer {layer}")
            for letter in ["a", "b", "c", "d", "e", "f", "g", "g1", "h", "j", "p", "q", "s", "t"]:
                check(letter in letters, f"{where}: no letter {letter} (letters {sorted(letters)})")
            check(("m/n" in letters) == (gear["mn"] == 0), f"{where}: letters {sorted(letters)}")
    path = os.path.join(folder, "gear_mm.dxf")
    status, _, err = run(folder, "draw", "gear", "--gear", "demo", "--unit", "mm", "--output", path)
    import ezdxf
    check(status == 0 and ezdxf.readfile(path).header["$INSUNITS"] == 4,
          f"--unit mm: status {status}, {err}")


def svg_subpaths(root):
    """Each drawn path's subpaths as lists of (x, y) in the SVG's user units (millimetres)."""
    ns = "{http://www.w3.org/2000/svg}"
    defs = {id(e) for d in root.iter(ns + "defs") for e in d.iter()}
    found = []
    for element in root.iter(ns + "path"):
        if id(element) in defs:
            continue
        a, b, c, d, e, f = 1, 0, 0, 1, 0, 0
        transform = element.get("transform")
        if transform:
            a, b, c, d, e, f = map(float, re.findall(r"[-\d.e]+", transform))
        words = element.get("d", "").split()
        points, i = [], 0
        while i < len(words):
            if words[i] in ("M", "L"):
                if words[i] == "M" and points:
                    found.append(points)
                    points = []
                x, y = float(words[i + 1]), float(words[i + 2])
                points.append((a * x + c * y + e, b * x + d * y + f))
                i += 3
            elif words[i] == "Z":
                found.append(points)
                points = []
                i += 1
            else:
                i += 1  # curves: the glyphs and circles, none of which is looked at
        if points:
            found.append(points)
    return found


def check_svg(folder):
    for options in [(), ("--set", "lap=0.3", "--set", "pw=0.7")]:
        gear = record(folder, *options)
        path = os.path.join(folder, "ovals.svg")
        status, _, err = run(folder, "draw", "ovals", "--gear", "demo", *options, "--angle", "20",
                             "--angle", "-20", "--unit", "in", "--scale", "1:1", "--output", path)
        where = f"ovals {options}"
        if not check(status == 0, f"{where}: exit status {status}: {err}"):
            continue
        root = ElementTree.parse(path).getroot()
        check(root.get("width", "").endswith("mm") and root.get("height", "").endswith("mm"),
              f"{where}: the SVG's size is {root.get('width')} x {root.get('height')}")
        rendered = subprocess.run(["rsvg-convert", "-o", os.path.join(folder, "ovals.png"), path],
                                  capture_output=True, text=True)
        check(rendered.returncode == 0 and os.path.getsize(os.path.join(folder, "ovals.png")) > 1000,
              f"{where}: rsvg-convert: {rendered.stderr}")

        subpaths = svg_subpaths(root)
        mm = 25.4
        ovals = [p for p in subpaths if len(set(p)) > 300]
        check(len(ovals) == 2, f"{where}: {len(ovals)} ovals")
        for oval in ovals:
            check(len(oval) == 360 and len(set(oval)) == 360,
                  f"{where}: an oval of {len(oval)} vertices, not one per crank degree")
            xs = [x for x, _ in oval]
            check(abs(max(xs) - min(xs) - 2 * gear["ab"] * mm) < SVG_TOLERANCE,
                  f"{where}: the oval spans {max(xs) - min(xs)} mm, the stroke is {2 * gear['ab'] * mm}")
        # The horizontal lines across the whole diagram: its frame, the axis, the lap and port
        # lines. About the axis, the lap lines stand at plus and minus the lap, the port lines at
        # plus and minus lap + port width.
        flat = [p for p in subpaths if len(p) == 2 and abs(p[0][1] - p[1][1]) < SVG_TOLERANCE]
        widest = max(abs(p[1][0] - p[0][0]) for p in flat)
        levels = sorted({round(p[0][1], 3) for p in flat
                         if abs(abs(p[1][0] - p[0][0]) - widest) < SVG_TOLERANCE})
        lap, port = gear["lap"] * mm, (gear["lap"] + gear["pw"]) * mm
        near = lambda y: any(abs(y - level) < SVG_TOLERANCE for level in levels)
        axes = [y for y in levels if all(near(y + s) for s in (lap, -lap, port, -port))]
        check(len(axes) == 1, f"{where}: no axis with lap lines at +-{lap} mm and port lines at "
                              f"+-{port} mm among the levels {levels}")


def check_engine_svg(folder):
    """The indicator and Zeuner diagrams as SVG: read by an XML parser, sized in millimetres, drawn
    by rsvg-convert."""
    for name, args in [("indicator", ("indicator", "--angle", "20", "--bore", "18in", "--stroke",
                                      "26in", "--pressure", "200psi", "--wheel", "68in")),
                       ("zeuner", ("zeuner", "--angle", "-15"))]:
        path = os.path.join(folder, name + ".svg")
        status, _, err = run(folder, *args, "--output", path)
        if not check(status == 0, f"{name}: exit status {status}: {err}"):
            continue
        root = ElementTree.parse(path).getroot()
        check(root.get("width") == "297mm" and root.get("height") == "210mm",
              f"{name}: the SVG's size is {root.get('width')} x {root.get('height')}, not A4")
        png = os.path.join(folder, name + ".png")
        rendered = subprocess.run(["rsvg-convert", "-o", png, path], capture_output=True, text=True)
        check(rendered.returncode == 0 and os.path.getsize(png) > 1000,
              f"{name}: rsvg-convert: {rendered.stderr}")


def pdf_text(path):
    return subprocess.run(["pdftotext", "-layout", path, "-"], capture_output=True,
                          text=True, check=True).stdout


def check_pdf(folder):
    path = os.path.join(folder, "report.pdf")
    status, _, err = run(folder, "report", "--gear", "demo", "--output", path)
    if not check(status == 0, f"report: exit status {status}: {err}"):
        return
    info = subprocess.run(["pdfinfo", path], capture_output=True, text=True, check=True).stdout
    pages = int(re.search(r"Pages:\s+(\d+)", info).group(1))
    check(pages >= 5, f"report: {pages} pages")
    rendered = subprocess.run(["pdftoppm", "-r", "30", "-png", path, os.path.join(folder, "page")],
                              capture_output=True, text=True)
    pictures = [f for f in os.listdir(folder) if f.startswith("page") and f.endswith(".png")]
    check(rendered.returncode == 0 and len(pictures) == pages,
          f"report: pdftoppm drew {len(pictures)} of {pages} pages: {rendered.stderr}")

    text = pdf_text(path)
    gear = record(folder)
    check("Marvane_demo: design report" in text, "report: no title")
    for name in ["ab", "cb", "fe", "lap", "pw", "aq", "de", "pn", "at", "dg1", "gg1", "gh", "mh",
                 "mn", "rs", "cd", "as", "fs", "jt"]:
        check(re.search(rf"^\s*{name}\s+{gear[name]:.3f}\s", text, re.M),
              f"report: no line of the dimension {name} = {gear[name]:.3f}")
    verdicts = {m.group(1): m.group(2) for m in
                re.finditer(r"^\s*(lever swing at dead centre|worst cut-off imbalance|lead, front "
                            r"and back|valve over-travel beyond the port)\s.*?\s(pass|FAIL)\s*$",
                            text, re.M)}
    check(len(verdicts) == 4, f"report: verdicts {verdicts}")
    # The demonstration lever is 10.056, a little short of the 10.0563 that swings 25 degrees.
    check(verdicts.get("lever swing at dead centre") == "FAIL", f"report: verdicts {verdicts}")
    check(verdicts.get("lead, front and back") == "pass", f"report: verdicts {verdicts}")

    status, _, err = run(folder, "report", "--gear", "demo", "--max-swing", "25.1",
                         "--lead-max", "0.05", "--output", path)
    text = pdf_text(path)
    check(status == 0 and re.search(r"lever swing at dead centre.*at most 25\.10.*pass", text)
          and re.search(r"lead, front and back.*0\.000 to 0\.050\s+FAIL", text),
          f"report with limits set: status {status}, {err}")


def check_errors(folder):
    def refused(what, expected_status, words, *args, output=None):
        status, out, err = run(folder, *args)
        check(status == expected_status and words in err,
              f"{what}: exit status {status}, message {err!r}, wanted {expected_status} and {words!r}")
        if output:
            check(not os.path.exists(os.path.join(folder, output)), f"{what}: {output} was written")
        check(not [f for f in os.listdir(folder) if f.startswith(".")],
              f"{what}: a temporary file stayed behind: {os.listdir(folder)}")

    refused("unknown extension", 2, "'gear.jpg'", "draw", "gear", "--gear", "demo", "--output",
            "gear.jpg", output="gear.jpg")
    refused("a report not in PDF", 2, "'report.svg'", "report", "--gear", "demo", "--output",
            "report.svg", output="report.svg")
    refused("unwritable path", 1, "cannot write", "draw", "ovals", "--gear", "demo", "--output",
            "no/such/folder/ovals.svg")
    os.mkdir(os.path.join(folder, "taken.svg"))
    refused("a folder in the way", 1, "cannot write taken.svg", "draw", "ovals", "--gear",
            "demo", "--output", "taken.svg")
    refused("a range with no angle", 2, "--angles", "draw", "ovals", "--gear", "demo",
            "--angles", "5:0:1", "--output", "ovals.svg", output="ovals.svg")
    refused("a step of 0", 2, "--angles", "draw", "events", "--gear", "demo", "--angles",
            "0:5:0", "--output", "events.png", output="events.png")
    refused("a bad scale", 2, "--scale '0'", "draw", "gear", "--gear", "demo", "--scale", "0",
            "--output", "gear.svg", output="gear.svg")
    refused("a bad unit", 2, "--unit 'cm'", "draw", "gear", "--gear", "demo", "--unit", "cm",
            "--output", "gear.svg", output="gear.svg")
    refused("a crank beyond a turn", 2, "--crank", "draw", "gear", "--gear", "demo", "--crank",
            "400", "--output", "gear.svg", output="gear.svg")
    refused("more ovals than a sheet holds", 2, "are 26: a sheet of oval diagrams takes at most 25",
            "draw", "ovals", "--gear", "demo", "--angles", "-25:25:2", "--output", "ovals.svg",
            output="ovals.svg")
    refused("a notch table of many pages", 2, "the report's notch table takes at most 201",
            "report", "--gear", "demo", "--angles", "-25:25:0.2", "--output", "report.pdf",
            output="report.pdf")
    refused("a sheet too large for a PNG", 2, "too large for a PNG", "draw", "gear", "--gear",
            "demo", "--scale", "10:1", "--output", "gear.png", output="gear.png")

    # A notch at which the gear cannot be placed: the drawing says so for that notch, the others
    # are drawn, and the exit status is 1.
    for args, words in [
            (["draw", "ovals", "--angle", "20", "--angle", "-40", "--output", "ovals.pdf"],
             "-40.0 the gear cannot be placed: set points too far apart in SEEKER"),
            (["draw", "events", "--angles", "-40:20:10", "--output", "events.pdf"],
             "the gear cannot be placed at slide angle -40.0: set points too far apart in SEEKER"),
            (["draw", "gear", "--angle", "-40", "--crank", "140", "--output", "gear.pdf"],
             "cannot be placed at this slide angle and crank: set points too far apart in SEEKER"),
            (["report", "--angles", "-40:20:10", "--output", "report.pdf"],
             "-40.0 the gear cannot be placed: set points too far apart in SEEKER")]:
        status, _, err = run(folder, *args[:1 + (args[0] == "draw")], "--gear", "demo",
                             *args[1 + (args[0] == "draw"):])
        path = os.path.join(folder, args[-1])
        text = " ".join(pdf_text(path).split()) if os.path.exists(path) else ""
        check(status == 1 and words in text,
              f"{' '.join(args)}: exit status {status}, {err!r}; the drawing says {text[:300]!r}")


def check_all_svg(folder):
    check_svg(folder)
    check_engine_svg(folder)


CHECKS = {"dxf": check_dxf, "svg": check_all_svg, "pdf": check_pdf, "errors": check_errors}

with tempfile.TemporaryDirectory() as scratch:
    CHECKS[sys.argv[2]](scratch)
for failure in failures:
    print("FAILED:", failure)
print(f"{sys.argv[2]}: {'passed' if not failures else f'{len(failures)} failed'}")
sys.exit(1 if failures else 0)
