// The design studio's page: its controls, and on every input one question to the model (the
// studio module, studio.js) whose answer is drawn: the gear, the oval, the notch table, the
// events plot and the strip of figures of merit and checks.
import createStudio from "./studio.js";
import { DIMENSIONS, LinkError, anglesOf, checkAngles, formatLink, noEngine, noTolerance, parseLink, shortNumber } from "./studio_link.js";
import { drawEventsPlot, drawGear, drawOval, moveSlideAngle } from "./studio_draw.js";
import { buildEngineFields, drawEngine, showEngineFields } from "./studio_engine.js";
import { sheetSvg } from "./studio_sheet.js";
import { DATA_FILE, readDataFile, writeDataFile } from "./studio_store.js";

const DEMO = {
  title: "Marvane_demo", slide: -1, ab: 4.25, cb: 40, fe: 10.056, lap: 0.43, pw: 0.56, aq: 8.5,
  de: 8.014, pn: 20, at: 7.585, dg1: 8.014, gg1: 2, gh: 10.056, mh: 1.136, mn: 0, rs: 20, cd: 10,
  as: 9.585, fs: 38, jt: 22,
};
const FOLDER = "/studio";
const PATH = FOLDER + "/" + DATA_FILE;
const HELD_RECORDS = 9; // gears the program's start-up offers
const CRANK_DEG_PER_S = 90; // the crank's pace when playing, whatever else happens meanwhile

const $ = (id) => document.getElementById(id);

const state = {
  design: {
    gear: { ...DEMO }, w: 20, crank: 0, angles: { from: -25, to: 25, step: 2.5 }, exhaust_lap: 0, admission: "outside",
    engine: noEngine(), engine_units: "imperial", tolerance: noTolerance(), unit: "in", show: "in", fractions: false,
  },
  band: null, // the events of gears made to tolerance at the table's notches, and its key
  bandKey: null,
  bandPending: false, // while the inputs have not rested
  ovalBand: null, // their ovals at one slide angle, and its key
  ovalKey: null,
  engineKeys: [],
  locked: new Set(),
  ghostW: null,
  frame: null, // the gear picture's box, grown but never shrunk while the gear stays the same
  last: null, // the last answer that could be drawn
  lastKey: null, // and what its table, figures of merit and checks were worked out for
  gears: [],
};

// What the tests and the timing script read.
const studio = {
  ready: false,
  state,
  module: null,
};
window.studio = studio;

function say(text, kind = "") {
  const line = $("message");
  line.textContent = text;
  line.className = kind;
}

// ---- the model ----

function request() {
  const d = state.design;
  return {
    gear: d.gear, w: d.w, crank: d.crank, angles: anglesOf(d.angles), exhaust_lap: d.exhaust_lap,
    admission: d.admission, ghost_w: state.ghostW, engine: d.engine, engine_units: d.engine_units, unit: d.unit, show: d.show,
    tolerance: d.tolerance,
  };
}

// The unit the page shows lengths in and takes bare numbers in.
function unit() {
  return state.design.show;
}

// A length of the record as the page shows it: in the unit shown, to six decimals at most, or in
// inches to the nearest sixty-fourth.
function lengthText(value) {
  const d = state.design;
  const text = studio.module.write_length(value, d.unit, d.show, 6, d.fractions);
  return d.fractions ? text : shortNumber(Number(text));
}

// The length typed in a field, read in the unit shown ("3/32", "4 1/4", "508mm" too) and given
// back in the record's unit; null, with the field marked and the reason said, when it is none.
function typedLength(input, name) {
  const d = state.design;
  const reading = JSON.parse(studio.module.read_length(input.value, d.show));
  const bad = reading.why !== undefined || reading.error !== undefined || !Number.isFinite(reading.value);
  input.classList.toggle("bad", bad);
  input.setAttribute("aria-invalid", String(bad));
  if (bad) {
    say(`${name}: '${input.value}' is not a length: ${reading.why || reading.error}.`, "failure");
    return null;
  }
  return studio.module.convert_length(reading.value, d.show, d.unit);
}

function fmt(value, decimals) {
  return Number.isFinite(value) ? value.toFixed(decimals) : "-";
}

// What the table, the figures of merit and the checks depend on: while it stays the same, only
// the reverser or the crank has moved, and the model is asked for the rest alone.
function wholeKey() {
  const d = state.design;
  return JSON.stringify([d.gear, d.angles, d.exhaust_lap, d.admission, d.unit, d.show]);
}

// The gears made to tolerance are made again when the gear, its range or the tolerances change,
// not when the reverser or the crank moves, and only once the input rests (BAND_MS), so that a
// dimension's slider drags at the pace of the rest of the page: the band of the curves first,
// then that of the oval at the notch, which is made again once the reverser rests too. Until
// they are made, no band is drawn: one of another gear would mislead.
const BAND_MS = 150;
const OVAL_BAND_GEARS = 40;
let bandDue = null, ovalDue = null;

function toleranceKey() {
  return JSON.stringify([wholeKey(), state.design.tolerance]);
}

function updateBand() {
  const key = toleranceKey();
  if (state.bandKey === key) return;
  state.bandKey = key;
  if (state.band) {
    state.band = null;
    $("tolerance-message").textContent = "Making the gears to tolerance\u2026";
  }
  clearTimeout(bandDue);
  state.bandPending = true;
  bandDue = setTimeout(() => {
    if (state.bandKey !== key) return;
    makeBand();
    state.bandPending = false;
    if (state.last) draw(state.last);
    updateOvalBand();
  }, BAND_MS);
}

function makeBand() {
  const started = performance.now();
  const band = JSON.parse(studio.module.tolerance(JSON.stringify(request())));
  const message = $("tolerance-message");
  state.band = band && !band.error ? band : null;
  for (const id of ["tol", "pin-clearance", "samples", "seed"]) $(id).classList.remove("bad");
  const notes = document.querySelectorAll(".band-note");
  notes[0].textContent = state.band ? `; orange: the first ${Math.min(OVAL_BAND_GEARS, band.samples)} of ${band.samples} gears made to tolerance` : "";
  notes[1].textContent = state.band ? `; pale bands: least to greatest of ${band.samples} gears made to tolerance` : "";
  if (!band) {
    message.textContent = "No tolerances: give one for all (0.005), per field (at=0.002) or a pin clearance.";
    message.className = "note";
  } else if (band.error) {
    message.textContent = `Not a tolerance: ${band.error}.`;
    const named = /^--([a-z-]+)/.exec(band.error);
    if (named && ["tol", "pin-clearance", "samples", "seed"].includes(named[1])) $(named[1]).classList.add("bad");
    message.className = "note failure";
  } else {
    const unplaced = band.unplaced ? `; ${band.unplaced} of them cannot be placed at every notch` : "";
    message.textContent = `The bands are those of ${band.samples} gears made to ${band.summary} ${state.design.unit} (seed ${band.seed})${unplaced}; ` +
      `the oval's of the first ${Math.min(OVAL_BAND_GEARS, band.samples)}. Made in ${Math.round(performance.now() - started)} ms.`;
    message.className = "note";
  }
}

function ovalBand() {
  if (!state.band) return null;
  const key = JSON.stringify([toleranceKey(), state.design.w]);
  return state.ovalKey === key ? state.ovalBand : null;
}

function updateOvalBand() {
  clearTimeout(ovalDue);
  if (!state.band || ovalBand()) return;
  ovalDue = setTimeout(() => {
    const key = JSON.stringify([toleranceKey(), state.design.w]);
    const answer = JSON.parse(studio.module.tolerance_ovals(JSON.stringify({ ...request(), ovals: OVAL_BAND_GEARS })));
    if (!answer || answer.error) return;
    state.ovalBand = answer.ovals;
    state.ovalKey = key;
    if (state.last) draw(state.last);
  }, BAND_MS);
}

function update() {
  updateBand();
  const key = wholeKey();
  const whole = !(state.last && state.lastKey === key);
  const answer = JSON.parse(studio.module.view(JSON.stringify({ ...request(), whole })));
  const d = state.design;
  if (answer.error || answer.failure) {
    // The last good picture and figures stay; the message says why and where.
    const f = answer.failure;
    const where = f && f.crank !== null && f.crank !== undefined ? ` at crank angle ${f.crank}\u00b0` : "";
    say(answer.error ? `The studio cannot take this: ${answer.error}` :
      `The gear cannot be placed at slide angle ${shortNumber(d.w)}\u00b0${where}: ${f.reason}. ` +
      (state.last ? "The pictures and figures are those of the last gear that could be." : "Nothing is drawn until it can be."), "failure");
    document.body.classList.add("unplaced");
  } else {
    document.body.classList.remove("unplaced");
    say(`${d.gear.title}: mid gear at slide angle ${fmt(answer.w_mid, 2)}\u00b0; running ${d.w < answer.w_mid ? "backward" : "forward"}.`);
    if (whole) {
      state.lastKey = key;
    } else {
      for (const part of ["table", "merit", "merit_failure", "checks"]) answer[part] = state.last[part];
    }
    state.last = answer;
    draw(answer);
    drawEngine(answer.engine);
    updateOvalBand();
  }
}

// The pictures' sizes, read again only when the window changes, so that a redraw asks for no
// layout before it is done.
let sizes = null;
let plotted = null; // what the events plot shows
function measure() {
  const width = (id, least) => Math.max($(id).parentElement.clientWidth - 6, least);
  sizes = { gear: width("gear", 300), oval: width("oval", 240), plot: width("events-plot", 300) };
  // The gear is long and low: its picture grows in height with the window's width.
  sizes.gearHeight = Math.round(Math.min(Math.max(sizes.gear * 0.3, 300), 460));
}

function draw(answer) {
  const d = state.design;
  if (!sizes) measure();
  state.frame = drawGear($("gear"), answer.mechanism, sizes.gear, sizes.gearHeight, state.frame);
  // The oval comes in the unit shown; its lap and port lines are drawn in it too.
  const inShown = (value) => studio.module.convert_length(value, d.unit, d.show);
  const face = { lap: inShown(d.gear.lap), pw: inShown(d.gear.pw), ab: inShown(d.gear.ab) };
  drawOval($("oval"), answer, face, { exhaust_lap: inShown(d.exhaust_lap) }, sizes.oval, 260, unit(), ovalBand());
  // The curves change with the gear, the range and the tolerances, not with the reverser.
  const curves = JSON.stringify([answer.table.map((row) => row.cells), unit(), sizes.plot, state.bandKey, !!state.band]);
  if (curves !== plotted || !moveSlideAngle($("events-plot"), d.w)) {
    drawEventsPlot($("events-plot"), answer.table, d.w, sizes.plot, 260, unit(), state.band);
    plotted = curves;
  }
  drawTable(answer);
  drawStrip(answer);
}

// ---- the notch table ----

let columns = [];
const UNITS = {
  slide_angle: "\u00b0", front_cut: "%", back_cut: "%", cut_imbalance: "pts", front_release: "%",
  front_compression: "%", back_release: "%", back_compression: "%", front_admission_deg: "\u00b0",
  back_admission_deg: "\u00b0",
};

function drawHead() {
  const row = document.createElement("tr");
  for (const name of columns) {
    const th = document.createElement("th");
    th.dataset.column = name;
    th.scope = "col";
    // A word a line, so that 21 columns fit beside the controls.
    for (const word of name.replace(/_deg$/, "").split("_")) th.append(word, document.createElement("br"));
    const small = document.createElement("small");
    small.textContent = UNITS[name] || unit();
    th.append(small);
    row.appendChild(th);
  }
  const head = $("notch-table").tHead;
  head.replaceChildren(row);
}

// A row of cells, each with its column's name; a failed row has its reason after the angle.
function tableRow(row) {
  const tr = document.createElement("tr");
  row.cells.forEach((cell, i) => {
    const td = document.createElement("td");
    td.dataset.column = columns[i];
    td.textContent = cell;
    tr.appendChild(td);
  });
  if (row.failure) {
    const td = document.createElement("td");
    td.colSpan = columns.length - 1;
    td.dataset.column = "failure";
    td.className = "failure";
    td.textContent = "cannot be placed: " + row.failure;
    tr.appendChild(td);
  }
  return tr;
}

// Rows as texts, so that a redraw touches only the cells that changed.
function rowTexts(row) {
  return row.failure ? [...row.cells, "cannot be placed: " + row.failure] : row.cells;
}

function drawTable(answer) {
  const body = $("notch-table").tBodies[0];
  const wanted = answer.table.map((row) => ({ row, texts: rowTexts(row), between: false }));
  let current = wanted.findIndex(({ row }) => Math.abs(row.w - state.design.w) < 1e-9);
  // The current notch's own row, where it is none of the range's.
  if (current < 0) {
    const at = answer.table.findIndex((row) => row.w > state.design.w);
    current = at < 0 ? wanted.length : at;
    wanted.splice(current, 0, { row: answer.row, texts: rowTexts(answer.row), between: true });
  }
  const rows = body.rows;
  wanted.forEach((want, i) => {
    let tr = rows[i];
    if (!tr || tr.cells.length !== want.texts.length || !!want.row.failure !== tr.cells[tr.cells.length - 1].classList.contains("failure")) {
      const fresh = tableRow(want.row);
      if (tr) body.replaceChild(fresh, tr); else body.appendChild(fresh);
      tr = fresh;
    } else {
      want.texts.forEach((text, c) => { if (tr.cells[c].textContent !== text) tr.cells[c].textContent = text; });
    }
    tr.classList.toggle("between", want.between);
    if (i === current) tr.setAttribute("aria-current", "true"); else tr.removeAttribute("aria-current");
  });
  while (rows.length > wanted.length) body.deleteRow(rows.length - 1);
}

const MERIT_UNITS = { imbalance: "pts", fullcut: "%", swing: "\u00b0" };

// The strip's boxes are made once for each kind of answer and then only have their texts set.
function drawStrip(answer) {
  const merit = $("merit");
  if (answer.merit_failure) {
    let p = merit.querySelector("p.failure");
    if (!p) {
      p = document.createElement("p");
      p.className = "failure";
      merit.replaceChildren(p);
    }
    p.textContent = "No figures of merit: " + answer.merit_failure;
  } else {
    if (merit.querySelectorAll(".figure").length !== answer.merit.length || merit.dataset.unit !== unit()) {
      merit.replaceChildren(...answer.merit.map((m) => {
        const box = document.createElement("div");
        box.className = "figure";
        box.dataset.name = m.name;
        const label = document.createElement("span");
        label.textContent = `${m.heading}, ${MERIT_UNITS[m.name] || unit()}`;
        box.append(label, document.createElement("b"));
        return box;
      }));
      const over = document.createElement("span");
      over.className = "note";
      over.textContent = "over \u00b110\u00b0 to 25\u00b0 in steps of 2.5\u00b0, as marvane study judges";
      merit.appendChild(over);
      merit.dataset.unit = unit();
    }
    merit.querySelectorAll(".figure b").forEach((b, i) => {
      if (b.textContent !== answer.merit[i].text) b.textContent = answer.merit[i].text;
    });
  }
  const checks = $("checks");
  while (checks.children.length < answer.checks.length) checks.appendChild(document.createElement("div"));
  while (checks.children.length > answer.checks.length) checks.lastChild.remove();
  answer.checks.forEach((c, i) => {
    const box = checks.children[i];
    const text = `${c.name}: ${c.measured} (${c.limit}) ${c.pass ? "pass" : "FAIL"}`;
    if (box.textContent !== text) box.textContent = text;
    box.className = "check " + (c.pass ? "pass" : "fail");
  });
}

// ---- the controls ----

function spanOf(value) {
  const half = Math.max(Math.abs(value) * 0.25, 0.5);
  return [value - half, value + half];
}

function buildDimensions() {
  const box = $("dimensions");
  for (const name of DIMENSIONS) {
    const row = document.createElement("div");
    row.className = "dimension";
    row.innerHTML = `<label for="dim-${name}">${name}</label>` +
      `<input id="dim-${name}-slider" type="range" step="any" aria-label="${name} slider">` +
      `<input id="dim-${name}" type="text" inputmode="decimal" autocomplete="off" spellcheck="false">` +
      `<label class="lock" title="kept off the search"><input id="lock-${name}" type="checkbox"> lock</label>`;
    box.appendChild(row);
    const number = row.querySelector(`#dim-${name}`), slider = row.querySelector(`#dim-${name}-slider`);
    const set = (value, from) => {
      if (!Number.isFinite(value)) return;
      state.design.gear[name] = value;
      if (from !== number) number.value = lengthText(value);
      if (from !== slider) slider.value = value;
      state.frame = null;
      gearChanged();
    };
    number.addEventListener("input", () => {
      const value = typedLength(number, name);
      if (value !== null) set(value, number);
    });
    number.addEventListener("change", () => setSpan(name));
    slider.addEventListener("input", () => set(slider.valueAsNumber, slider));
    row.querySelector(`#lock-${name}`).addEventListener("change", (event) => {
      if (event.target.checked) state.locked.add(name); else state.locked.delete(name);
    });
  }
}

// The slider of a dimension spans a quarter of its value either way around it.
function setSpan(name) {
  const slider = $(`dim-${name}-slider`);
  const [lo, hi] = spanOf(state.design.gear[name]);
  slider.min = lo;
  slider.max = hi;
  slider.step = (hi - lo) / 1000;
  slider.value = state.design.gear[name];
}

// As the editor has it: a straight slide has the radius that stands for one, and a curved slide
// no offset of n from m; the curved slide's radius comes back when it is chosen again.
const STRAIGHT_RADIUS = 10000;
function setSlide(slide) {
  const gear = state.design.gear;
  if (slide === gear.slide) return;
  gear.slide = slide;
  if (slide === 1) {
    if (gear.rs !== STRAIGHT_RADIUS) state.curvedRadius = gear.rs;
    gear.rs = STRAIGHT_RADIUS;
  } else {
    gear.mn = 0;
    if (gear.rs === STRAIGHT_RADIUS && state.curvedRadius) gear.rs = state.curvedRadius;
  }
  showDesign();
}

// The fields that the kind of slide leaves without a meaning are shown but not edited (a stored
// gear that holds another value there keeps them open, to be mended).
function showSlideFields() {
  const gear = state.design.gear;
  const straight = gear.slide === 1;
  for (const [name, off] of [["rs", straight && gear.rs === STRAIGHT_RADIUS], ["mn", !straight && gear.mn === 0]])
    for (const id of [`dim-${name}`, `dim-${name}-slider`]) $(id).disabled = off;
}

function showDesign() {
  const d = state.design;
  for (const name of DIMENSIONS) {
    $(`dim-${name}`).value = lengthText(d.gear[name]);
    $(`dim-${name}`).classList.remove("bad");
    setSpan(name);
  }
  $("slide").value = String(d.gear.slide);
  showSlideFields();
  $("exhaust_lap").value = lengthText(d.exhaust_lap);
  $("unit").value = d.unit;
  for (const span of document.querySelectorAll(".record-unit")) span.textContent = d.unit;
  $("show").value = d.fractions ? "fractions" : d.show;
  drawHead();  // the table's lengths are headed by the unit shown
  $("admission").value = d.admission;
  $("angles-from").value = shortNumber(d.angles.from);
  $("angles-to").value = shortNumber(d.angles.to);
  $("angles-step").value = shortNumber(d.angles.step);
  $("crank").value = d.crank;
  $("crank-slider").value = ((d.crank % 360) + 360) % 360;
  showEngineFields(state.engineKeys, d.engine);
  $("tol").value = d.tolerance.tol;
  $("pin-clearance").value = d.tolerance.pin_clearance;
  $("distribution").value = d.tolerance.distribution;
  $("samples").value = d.tolerance.samples;
  $("seed").value = d.tolerance.seed;
  $("engine-units").value = d.engine_units;
  state.frame = null;
  gearChanged();
}

// The reverser's span follows the gear: as far as it turns a revolution either way. Worked out
// once the page is drawn, as it only moves the slider's ends.
let rangeDue = null;
function gearChanged() {
  showW();
  update();
  clearTimeout(rangeDue);
  rangeDue = setTimeout(showRange, 0);
}

function showRange() {
  const range = JSON.parse(studio.module.range(JSON.stringify(state.design.gear)));
  if (!range || range.error) return;
  $("w-slider").min = range.back;
  $("w-slider").max = range.forward;
  $("w-slider").value = state.design.w;
  $("w-range").textContent = `reverser from ${fmt(range.back, 1)}\u00b0 to ${fmt(range.forward, 1)}\u00b0`;
}

function showW() {
  $("w").value = shortNumber(state.design.w);
  $("w-slider").value = state.design.w;
}

function setW(value) {
  if (!Number.isFinite(value)) return;
  if (value !== state.design.w) state.ghostW = state.design.w;
  state.design.w = value;
  update();
}

function setCrank(value, from) {
  if (!Number.isFinite(value)) return;
  state.design.crank = Math.round(value);
  if (from !== $("crank")) $("crank").value = state.design.crank;
  if (from !== $("crank-slider")) $("crank-slider").value = ((state.design.crank % 360) + 360) % 360;
  update();
}

// Play turns the crank at a steady pace by the clock, so that it keeps its speed however often
// the other inputs redraw the page.
let playing = null;
function play() {
  if (playing) {
    cancelAnimationFrame(playing.frame);
    playing = null;
    $("play").textContent = "Play";
    $("play").setAttribute("aria-pressed", "false");
    return;
  }
  const start = performance.now(), crank0 = state.design.crank;
  $("play").textContent = "Pause";
  $("play").setAttribute("aria-pressed", "true");
  const step = (now) => {
    const turned = Math.floor((now - start) / 1000 * CRANK_DEG_PER_S);
    const crank = (crank0 + turned) % 360;
    if (crank !== state.design.crank) setCrank(crank);
    playing.frame = requestAnimationFrame(step);
  };
  playing = { frame: requestAnimationFrame(step) };
}

function wire() {
  $("w").addEventListener("input", () => { setW($("w").valueAsNumber); $("w-slider").value = state.design.w; });
  $("w-slider").addEventListener("input", () => { setW($("w-slider").valueAsNumber); $("w").value = shortNumber(state.design.w); });
  $("crank").addEventListener("input", () => setCrank($("crank").valueAsNumber, $("crank")));
  $("crank-slider").addEventListener("input", () => setCrank($("crank-slider").valueAsNumber, $("crank-slider")));
  $("play").addEventListener("click", play);
  $("slide").addEventListener("change", () => setSlide(Number($("slide").value)));
  $("exhaust_lap").addEventListener("input", () => {
    const value = typedLength($("exhaust_lap"), "exhaust lap");
    if (value !== null) { state.design.exhaust_lap = value; update(); }
  });
  $("admission").addEventListener("change", () => { state.design.admission = $("admission").value; update(); });
  const setTolerance = (key, value) => { state.design.tolerance[key] = value; update(); };
  $("tol").addEventListener("input", () => setTolerance("tol", $("tol").value));
  $("pin-clearance").addEventListener("input", () => setTolerance("pin_clearance", $("pin-clearance").value));
  $("distribution").addEventListener("change", () => setTolerance("distribution", $("distribution").value));
  // A count or seed that is no whole number goes to the model as it is, to be refused there by name.
  for (const id of ["samples", "seed"])
    $(id).addEventListener("input", () => {
      const value = $(id).value.trim() === "" ? NaN : Number($(id).value);
      setTolerance(id, Number.isFinite(value) ? value : $(id).value);
    });
  $("engine-units").addEventListener("change", () => { state.design.engine_units = $("engine-units").value; update(); });
  for (const id of ["angles-from", "angles-to", "angles-step"]) $(id).addEventListener("input", setAngles);
  // A row of the table sets the reverser to its notch.
  $("notch-table").tBodies[0].addEventListener("click", (event) => {
    const cell = event.target.closest("tr")?.querySelector('td[data-column="slide_angle"]');
    const w = cell ? Number(cell.textContent) : NaN;
    const row = state.last?.table.find((r) => Math.abs(r.w - w) < 0.0005);
    if (row) { setW(row.w); showW(); }
  });
  // What the record's numbers are, and what the page shows and takes: every length is shown again
  // and the model asked again (the default stroke is twice the crank, in that unit).
  const units = () => {
    state.design.unit = $("unit").value;
    state.design.show = $("show").value === "fractions" ? "in" : $("show").value;
    state.design.fractions = $("show").value === "fractions";
    showDesign();
  };
  $("unit").addEventListener("change", units);
  $("show").addEventListener("change", units);
  $("open-gear").addEventListener("change", openChosen);
  $("save").addEventListener("click", save);
  $("copy-link").addEventListener("click", copyLink);
  $("download-csv").addEventListener("click", () => {
    const csv = studio.module.csv(JSON.stringify(request()));
    if (csv === "") say("The notch table could not be written for these settings.", "failure");
    else download(`${state.design.gear.title}_events.csv`, "text/csv", csv);
  });
  $("download-gear").addEventListener("click", () => downloadSheet("gear"));
  $("download-oval").addEventListener("click", () => downloadSheet("oval"));
  window.addEventListener("hashchange", () => openLink(window.location.hash));
  window.addEventListener("resize", () => { state.frame = null; sizes = null; if (state.last) draw(state.last); });
}

function setAngles() {
  const range = { from: $("angles-from").valueAsNumber, to: $("angles-to").valueAsNumber, step: $("angles-step").valueAsNumber };
  try {
    state.design.angles = checkAngles(range, "The notch range");
  } catch (error) {
    if (!(error instanceof LinkError)) throw error;
    say(error.message, "failure");
    return;
  }
  update();
}

// The drawing at true size on its sheet, as `marvane draw gear` or `draw ovals` gives it.
function downloadSheet(kind) {
  const sheet = JSON.parse(studio.module.sheet(JSON.stringify(request()), kind));
  if (sheet.error) {
    say(`The drawing could not be made: ${sheet.error}.`, "failure");
    return;
  }
  download(`${state.design.gear.title}_${kind}.svg`, "image/svg+xml", sheetSvg(sheet));
}

function download(name, type, text) {
  const a = document.createElement("a");
  a.href = URL.createObjectURL(new Blob([text], { type }));
  a.download = name.replace(/[^A-Za-z0-9_.-]/g, "_");
  document.body.appendChild(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(a.href), 1000);
}

// ---- gears: the data file, the link ----

async function loadGears() {
  let stored = null;
  try {
    stored = await readDataFile();
  } catch (error) {
    say(`This browser keeps no data file for the page (${error}); only the demonstration gear is at hand.`, "failure");
  }
  const fs = studio.module.FS;
  try { fs.unlink(PATH); } catch { /* none yet */ }
  if (stored) fs.writeFile(PATH, stored.bytes);
  const answer = JSON.parse(studio.module.gears(PATH));
  state.gears = answer.gears || [];
  const select = $("open-gear");
  const options = [new Option("choose a gear\u2026", ""), new Option("Marvane_demo (demonstration)", "demo")];
  options[0].disabled = true;
  state.gears.forEach((g, i) => options.push(new Option(g.title, String(i))));
  select.replaceChildren(...options);
  select.value = "";
}

function openChosen() {
  const value = $("open-gear").value;
  if (value === "") return;
  const gear = value === "demo" ? { ...DEMO } : { ...state.gears[Number(value)] };
  state.design.gear = gear;
  showDesign();
}

async function save() {
  const title = $("save-title").value.trim();
  const fs = studio.module.FS;
  try {
    const stored = await readDataFile();
    try { fs.unlink(PATH); } catch { /* none yet */ }
    if (stored) fs.writeFile(PATH, stored.bytes);
    const answer = JSON.parse(studio.module.save(PATH, JSON.stringify(state.design.gear), title));
    if (answer.error) {
      say(`Not saved: ${answer.error}.`, "failure");
      return;
    }
    await writeDataFile(stored ? stored.name : DATA_FILE, fs.readFile(PATH));
    state.design.gear.title = title;
    await loadGears();
    const place = state.gears.findIndex((g) => g.title === title) + 1;
    say(place > HELD_RECORDS
      ? `Saved as ${title}, gear ${place} of the data file: the program's page lists only the first ${HELD_RECORDS} when it starts, so it will not offer this one there.`
      : `Saved as ${title} at the end of the data file; the program's page lists it when it next starts.`);
  } catch (error) {
    say(`Not saved: ${error}.`, "failure");
  }
}

function designLink() {
  return window.location.href.replace(/#.*$/, "") + formatLink(state.design);
}

async function copyLink() {
  const link = designLink();
  studio.copied = link;
  try {
    await navigator.clipboard.writeText(link);
    say("The link to this gear is on the clipboard.");
  } catch {
    say("Copy this link: " + link);
  }
}

// A link shows its gear without saving it; one that does not read changes nothing.
function openLink(hash) {
  if (!hash || hash === "#") return false;
  try {
    // What the link leaves out is as a fresh page has it.
    const design = parseLink(hash);
    state.design = {
      engine: noEngine(), engine_units: "imperial", tolerance: noTolerance(), unit: "in", fractions: false,
      ...design, show: design.show || design.unit || "in",
    };
  } catch (error) {
    if (!(error instanceof LinkError)) throw error;
    say(`The link was not opened: ${error.message}. Nothing was changed.`, "failure");
    return false;
  }
  state.ghostW = null;
  showDesign();
  return true;
}

// ---- the design search's panel and the DXF, where their modules are built ----

async function optional() {
  try {
    const { mountSearchPanel } = await import("./search_panel.js");
    mountSearchPanel($("search"), {
      getDesign: () => ({
        gear: { ...state.design.gear }, exhaust_lap: state.design.exhaust_lap, admission: state.design.admission,
        angles: { ...state.design.angles }, locked: [...state.locked], unit: state.design.unit, show: state.design.show,
      }),
      onAccept: (gear) => { state.design.gear = { ...gear }; showDesign(); },
    });
  } catch {
    $("search").hidden = true;
  }
  try {
    const { gearDxf } = await import("./dxf_download.js");
    const button = $("download-dxf");
    button.hidden = false;
    button.addEventListener("click", async () => {
      download(`${state.design.gear.title}_gear.dxf`, "image/vnd.dxf", await gearDxf({ ...state.design.gear }, state.design.w, state.design.crank, state.design.unit));
    });
  } catch {
    $("download-dxf").hidden = true;
  }
}

async function start() {
  studio.module = await createStudio();
  studio.module.FS.mkdir(FOLDER);
  columns = JSON.parse(studio.module.columns());
  state.engineKeys = JSON.parse(studio.module.engine_keys());
  buildEngineFields($("engine-fields"), state.engineKeys, state.design.engine, (key, value) => {
    state.design.engine[key] = value;
    update();
  });
  buildDimensions();
  wire();
  await loadGears();
  if (!openLink(window.location.hash)) {
    // The demonstration gear, and above it why the link was not opened, where it was not.
    const refusal = $("message").className === "failure" ? $("message").textContent : null;
    showDesign();
    if (refusal) say(refusal, "failure");
  }
  studio.ready = true;
  optional();
}

start();
