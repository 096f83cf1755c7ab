// The studio's link: a gear and where its reverser and crank stand, in the address's fragment
// (which no browser sends to a server), written and read back exactly to six decimals in the
// record's unit; the unit shown; the engine data as they were typed, units and all; tolerances.

// The dimensions of the record in the order of the data file, as --set names them.
export const DIMENSIONS = ["ab", "cb", "fe", "lap", "pw", "aq", "de", "pn", "at", "dg1", "gg1",
  "gh", "mh", "mn", "rs", "cd", "as", "fs", "jt"];

// The engine data, as the commands' options name them (--bore, --back-pressure, ...).
export const ENGINE_KEYS = ["bore", "stroke", "clearance", "pressure", "back-pressure", "n", "dryness",
  "temperature", "wheel", "speed", "boiler"];

// No engine data: every field empty.
export function noEngine() {
  return Object.fromEntries(ENGINE_KEYS.map((key) => [key, ""]));
}

// No tolerances, and the gears that tolerances would be tried on: as many and seeded as the page
// starts with.
export function noTolerance() {
  return { tol: "", pin_clearance: "", distribution: "uniform", samples: 200, seed: 1 };
}

export class LinkError extends Error {}

function six(value) {
  return Number(value).toFixed(6);
}

// A number as a person writes it: no trailing zeros.
export function shortNumber(value) {
  return String(Number(Number(value).toFixed(6)));
}

// "#t=TITLE&slide=-1&ab=4.250000&...&jt=22.000000&w=...&crank=...&angles=FROM:TO:STEP&..."
export function formatLink(design) {
  const parts = ["t=" + encodeURIComponent(design.gear.title), "slide=" + (design.gear.slide === -1 ? -1 : 1)];
  for (const name of DIMENSIONS) parts.push(name + "=" + six(design.gear[name]));
  const a = design.angles;
  parts.push("w=" + six(design.w), "crank=" + Math.round(design.crank),
    "angles=" + [a.from, a.to, a.step].map(shortNumber).join(":"),
    "exhaust_lap=" + six(design.exhaust_lap), "admission=" + design.admission);
  // The record's unit and the unit shown, where they are not inches.
  if (design.unit === "mm") parts.push("unit=mm");
  if (design.show && design.show !== (design.unit || "in")) parts.push("show=" + design.show);
  if (design.fractions) parts.push("fractions=1");
  // Only the engine data given, as typed: the model reads and checks them.
  for (const key of ENGINE_KEYS) {
    const value = (design.engine && design.engine[key] || "").trim();
    if (value !== "") parts.push(key + "=" + encodeURIComponent(value));
  }
  if (design.engine_units && design.engine_units !== "imperial") parts.push("engine_units=" + design.engine_units);
  // The tolerances where any is given, with the gears they are tried on.
  const t = design.tolerance;
  if (t && (t.tol.trim() !== "" || t.pin_clearance.trim() !== "")) {
    if (t.tol.trim() !== "") parts.push("tol=" + encodeURIComponent(t.tol.trim()));
    if (t.pin_clearance.trim() !== "") parts.push("pin_clearance=" + encodeURIComponent(t.pin_clearance.trim()));
    parts.push("distribution=" + t.distribution, "samples=" + t.samples, "seed=" + t.seed);
  }
  return "#" + parts.join("&");
}

function number(name, text) {
  const value = text.trim() === "" ? NaN : Number(text);
  if (!Number.isFinite(value)) throw new LinkError(`the link's ${name} '${text}' is not a number`);
  return value;
}

// The design a fragment describes. A field missing, unknown, given twice or with a value that
// does not read throws a LinkError naming the field and its value.
export function parseLink(fragment) {
  const text = fragment.replace(/^#/, "");
  const seen = new Map();
  for (const part of text.split("&")) {
    if (part === "") continue;
    const at = part.indexOf("=");
    let name, value;
    try {
      name = decodeURIComponent(at < 0 ? part : part.slice(0, at));
      value = decodeURIComponent(at < 0 ? "" : part.slice(at + 1));
    } catch {
      throw new LinkError(`the link's part '${part}' is not written as a link writes it`);
    }
    if (at < 0) throw new LinkError(`the link's ${name} has no value`);
    if (seen.has(name)) throw new LinkError(`the link gives ${name} twice ('${seen.get(name)}' and '${value}')`);
    seen.set(name, value);
  }
  const known = new Set(["t", "slide", ...DIMENSIONS, "w", "crank", "angles", "exhaust_lap", "admission",
    "unit", "show", "fractions", ...ENGINE_KEYS, "engine_units", "tol", "pin_clearance", "distribution", "samples", "seed"]);
  for (const [name, value] of seen)
    if (!known.has(name)) throw new LinkError(`the link's field ${name} (value '${value}') is not one the studio knows`);
  const given = (name) => {
    if (!seen.has(name)) throw new LinkError(`the link has no ${name === "t" ? "title (t)" : name}`);
    return seen.get(name);
  };

  const title = given("t");
  if (!/^\S{1,19}$/.test(title)) throw new LinkError(`the link's title t '${title}' is not one word of 1 to 19 characters`);
  const slide = number("slide", given("slide"));
  if (slide !== -1 && slide !== 1) throw new LinkError(`the link's slide '${seen.get("slide")}' is neither -1 (curved) nor 1 (straight)`);
  const gear = { title, slide };
  for (const name of DIMENSIONS) gear[name] = number(name, given(name));

  const design = { gear, w: 0, crank: 0, angles: { from: -25, to: 25, step: 2.5 }, exhaust_lap: 0, admission: "outside" };
  if (seen.has("w")) design.w = number("w", seen.get("w"));
  if (seen.has("crank")) {
    design.crank = number("crank", seen.get("crank"));
    if (!Number.isInteger(design.crank) || Math.abs(design.crank) > 360)
      throw new LinkError(`the link's crank '${seen.get("crank")}' is not a whole number of degrees from -360 to 360`);
  }
  if (seen.has("angles")) design.angles = parseAngles(seen.get("angles"), "the link's angles");
  if (seen.has("exhaust_lap")) design.exhaust_lap = number("exhaust_lap", seen.get("exhaust_lap"));
  if (seen.has("admission")) {
    design.admission = seen.get("admission");
    if (design.admission !== "outside" && design.admission !== "inside")
      throw new LinkError(`the link's admission '${design.admission}' is neither outside nor inside`);
  }
  // The units only where the link gives them.
  for (const key of ["unit", "show"]) {
    if (!seen.has(key)) continue;
    design[key] = seen.get(key);
    if (design[key] !== "in" && design[key] !== "mm")
      throw new LinkError(`the link's ${key} '${design[key]}' is neither in nor mm`);
  }
  if (seen.has("fractions")) {
    if (!["0", "1"].includes(seen.get("fractions")))
      throw new LinkError(`the link's fractions '${seen.get("fractions")}' is neither 0 nor 1`);
    design.fractions = seen.get("fractions") === "1";
    if (design.fractions && (design.show || design.unit || "in") !== "in")
      throw new LinkError("the link asks for fractions of an inch while it shows millimetres");
  }
  // The engine only where the link gives one.
  if (ENGINE_KEYS.some((key) => seen.has(key))) {
    design.engine = noEngine();
    for (const key of ENGINE_KEYS) if (seen.has(key)) design.engine[key] = seen.get(key);
  }
  if (seen.has("engine_units")) {
    design.engine_units = seen.get("engine_units");
    if (design.engine_units !== "imperial" && design.engine_units !== "si")
      throw new LinkError(`the link's engine_units '${design.engine_units}' is neither imperial nor si`);
  }
  if (["tol", "pin_clearance", "distribution", "samples", "seed"].some((key) => seen.has(key))) {
    const t = design.tolerance = noTolerance();
    if (seen.has("tol")) t.tol = seen.get("tol");
    if (seen.has("pin_clearance")) t.pin_clearance = seen.get("pin_clearance");
    if (seen.has("distribution")) {
      t.distribution = seen.get("distribution");
      if (t.distribution !== "uniform" && t.distribution !== "normal")
        throw new LinkError(`the link's distribution '${t.distribution}' is neither uniform nor normal`);
    }
    for (const key of ["samples", "seed"]) {
      if (!seen.has(key)) continue;
      t[key] = number(key, seen.get(key));
      if (!Number.isInteger(t[key]) || t[key] < (key === "samples" ? 1 : 0))
        throw new LinkError(`the link's ${key} '${seen.get(key)}' is not a whole number of ${key === "samples" ? "1" : "0"} or more`);
    }
  }
  return design;
}

// Most notches the studio's table and plots take, so that every input still redraws at once.
export const MOST_NOTCHES = 401;

// FROM:TO:STEP, the step leading from FROM towards TO.
export function parseAngles(text, what) {
  const parts = text.split(":");
  if (parts.length !== 3) throw new LinkError(`${what} '${text}' is not FROM:TO:STEP`);
  const [from, to, step] = parts.map((part) => number(what.replace(/^the link's /, ""), part));
  return checkAngles({ from, to, step }, `${what} '${text}'`);
}

export function checkAngles(range, what) {
  const { from, to, step } = range;
  if (![from, to, step].every(Number.isFinite)) throw new LinkError(`${what}: a value is not a number`);
  if (step === 0) throw new LinkError(`${what}: the step must not be 0`);
  const steps = (to - from) / step;
  // Steps that reach TO but for the rounding of decimal fractions count as reaching it.
  if (steps < -1e-9) throw new LinkError(`${what}: the step leads away from ${to}`);
  if (!(steps + 1 <= MOST_NOTCHES)) throw new LinkError(`${what}: more than ${MOST_NOTCHES} notches`);
  return range;
}

// FROM, FROM + STEP, ... up to TO, TO included when the steps reach it: the slide angles that
// `marvane events --angles FROM:TO:STEP` gives.
export function anglesOf(range) {
  const { from, to, step } = range;
  const count = Math.floor((to - from) / step + 1e-9) + 1;
  const angles = [];
  for (let i = 0; i < count; i++) angles.push(from + i * step);
  return angles;
}
