// The studio's link read and written without a browser: the round trip to six decimals, and a
// fragment that does not read refused with its field and value named.
// Usage: node studio_link_test.mjs
import assert from "node:assert/strict";
import { test } from "node:test";

import { DIMENSIONS, LinkError, anglesOf, formatLink, noEngine, noTolerance, parseLink } from "../../src/web/studio/studio_link.js";

const gear = { title: "Marvane_demo", slide: -1 };
DIMENSIONS.forEach((name, i) => { gear[name] = 1.234567 * (i + 1); });
gear.mn = 0;
const design = { gear, w: -17.5, crank: -90, angles: { from: -25, to: 25, step: 2.5 }, exhaust_lap: -0.031, admission: "inside" };

test("a design goes round the link exactly to six decimals", () => {
  const link = formatLink(design);
  assert.match(link, /^#t=Marvane_demo&slide=-1&ab=1\.234567&cb=2\.469134&/);
  assert.match(link, /&w=-17\.500000&crank=-90&angles=-25:25:2\.5&exhaust_lap=-0\.031000&admission=inside$/);
  const back = parseLink(link);
  assert.deepEqual(back, { ...design, gear: { ...gear, ...Object.fromEntries(DIMENSIONS.map((n) => [n, Number(gear[n].toFixed(6))])) } });
  assert.equal(formatLink(back), link);
  // A title with characters a link must escape comes back as it was
  const odd = { ...design, gear: { ...gear, title: "Größe&#1" } };
  assert.equal(parseLink(formatLink(odd)).gear.title, "Größe&#1");
});

test("the view's settings may be left out of a link", () => {
  const link = formatLink(design).replace(/&w=.*$/, "");
  const back = parseLink(link);
  assert.deepEqual([back.w, back.crank, back.angles, back.exhaust_lap, back.admission],
    [0, 0, { from: -25, to: 25, step: 2.5 }, 0, "outside"]);
});

test("a fragment that does not read names the field and its value", () => {
  const good = formatLink(design);
  for (const [fragment, named] of [
    [good.replace("&pn=", "&pn=x"), /pn 'x[\d.]+' is not a number/],
    [good.replace(/&jt=[^&]*/, ""), /has no jt/],
    [good.replace(/&t=|^#t=[^&]*/, "#t=two words"), /title t 'two words'/],
    [good.replace("slide=-1", "slide=0"), /slide '0' is neither -1/],
    [good.replace("crank=-90", "crank=12.5"), /crank '12.5' is not a whole number/],
    [good.replace("crank=-90", "crank=400"), /crank '400'/],
    [good.replace("admission=inside", "admission=sideways"), /admission 'sideways'/],
    [good.replace("angles=-25:25:2.5", "angles=-25:25:0"), /angles '-25:25:0': the step must not be 0/],
    [good.replace("angles=-25:25:2.5", "angles=-25:25"), /angles '-25:25' is not FROM:TO:STEP/],
    [good.replace("angles=-25:25:2.5", "angles=-25:25:0.01"), /more than 401 notches/],
    [good + "&ab=1", /gives ab twice/],
    [good + "&zoom=2", /field zoom \(value '2'\)/],
    [good + "&w", /w has no value/],
    [good + "&%E0%A4%A=1", /not written as a link writes it/],
    [good.replace("&ab=1.234567", "&ab=Infinity"), /ab 'Infinity' is not a number/],
  ]) {
    assert.throws(() => parseLink(fragment), (error) => error instanceof LinkError && named.test(error.message), fragment);
  }
});

test("the notches of a range are those of marvane events --angles", () => {
  assert.deepEqual(anglesOf({ from: -25, to: 25, step: 12.5 }), [-25, -12.5, 0, 12.5, 25]);
  // Steps that reach TO but for the rounding of decimal fractions reach it
  assert.equal(anglesOf({ from: 0, to: 0.3, step: 0.1 }).length, 4);
  assert.deepEqual(anglesOf({ from: 20, to: 10, step: -5 }), [20, 15, 10]);
});

test("the engine data and the tolerances go round the link as typed, and only where given", () => {
  const engine = { ...noEngine(), bore: "18in", "back-pressure": "0.2bar", speed: "100km/h" };
  const tolerance = { tol: "0.005, at=0.002", pin_clearance: "0.001", distribution: "normal", samples: 300, seed: 42 };
  const link = formatLink({ ...design, engine, engine_units: "si", tolerance });
  assert.match(link, /&bore=18in&back-pressure=0\.2bar&speed=100km%2Fh&engine_units=si&tol=0\.005%2C%20at%3D0\.002&pin_clearance=0\.001&distribution=normal&samples=300&seed=42$/);
  const back = parseLink(link);
  assert.deepEqual([back.engine, back.engine_units, back.tolerance], [engine, "si", tolerance]);
  // Nothing given, nothing written: the link of a design without them is as it was
  assert.equal(formatLink({ ...design, engine: noEngine(), engine_units: "imperial", tolerance: noTolerance() }), formatLink(design));
  for (const [extra, named] of [
    ["&engine_units=metric", /engine_units 'metric' is neither imperial nor si/],
    ["&tol=0.005&distribution=even", /distribution 'even' is neither uniform nor normal/],
    ["&tol=0.005&samples=2.5", /samples '2\.5' is not a whole number of 1 or more/],
    ["&tol=0.005&seed=-1", /seed '-1' is not a whole number of 0 or more/],
  ])
    assert.throws(() => parseLink(formatLink(design) + extra), (error) => error instanceof LinkError && named.test(error.message), extra);
});

test("the record's unit and the unit shown go round the link, and only where they are not inches", () => {
  for (const [units, written] of [
    [{ unit: "mm", show: "mm", fractions: false }, "&unit=mm"],
    [{ unit: "mm", show: "in", fractions: true }, "&unit=mm&show=in&fractions=1"],
    [{ unit: "in", show: "mm", fractions: false }, "&show=mm"],
  ]) {
    const link = formatLink({ ...design, ...units });
    assert.ok(link.endsWith("&admission=inside" + written), link);
    const back = parseLink(link);
    assert.deepEqual([back.unit ?? "in", back.show ?? back.unit ?? "in", back.fractions ?? false], [units.unit, units.show, units.fractions]);
  }
  assert.equal(formatLink({ ...design, unit: "in", show: "in", fractions: false }), formatLink(design));
  for (const [extra, named] of [
    ["&unit=cm", /unit 'cm' is neither in nor mm/],
    ["&show=yd", /show 'yd' is neither in nor mm/],
    ["&fractions=yes", /fractions 'yes' is neither 0 nor 1/],
    ["&unit=mm&fractions=1", /fractions of an inch while it shows millimetres/],
  ])
    assert.throws(() => parseLink(formatLink(design) + extra), (error) => error instanceof LinkError && named.test(error.message), extra);
});
