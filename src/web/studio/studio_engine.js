// The studio's engine: the fields of the engine data (as the commands' options take them, each
// with its unit in the text), and the model's answer drawn: the p-V diagram of both ends at the
// notch and the figures of the ends and of the two cylinders. Every figure comes from the model.
import { sheetSvg } from "./studio_sheet.js";

// The words and decimals of each figure the model sends, by its key, as `marvane indicator`'s
// table gives them; the units come with the figures.
const END_FIGURES = [
  ["cut_off", "cut-off", 1], ["release", "release", 1], ["compression", "compression", 1],
  ["mean_effective_pressure", "mean effective pressure", 3], ["indicated_work", "indicated work per cycle", 1],
  ["compression_end_pressure", "compression-end pressure", 1],
  ["steam_volume", "steam per stroke at chest pressure", 4], ["steam_mass", "steam per stroke", 4],
];
const ENGINE_FIGURES = [
  ["mean_effective_pressure", "mean effective pressure", 3, null],
  ["tractive_effort", "tractive effort", 0, "the wheel"],
  ["rated_tractive_effort", "rated tractive effort at 0.85 boiler pressure", 0, "the wheel"],
  ["indicated_power", "indicated power", 0, "the wheel and the speed"],
  ["revolutions", "revolutions", 1, "the wheel and the speed"],
  ["steam_rate", "steam rate", 0, "the wheel and the speed"],
];

// One text field a key, its forms as the placeholder and its meaning as the tip.
export function buildEngineFields(box, keys, values, onInput) {
  for (const { key, forms, what } of keys) {
    const row = document.createElement("label");
    row.className = "engine-field";
    row.title = `${what}; as ${forms}`;
    const name = document.createElement("span");
    name.textContent = key;
    const input = document.createElement("input");
    input.type = "text";
    input.id = `engine-${key}`;
    input.placeholder = "e.g. " + forms.split(/,| or /)[0];
    input.autocomplete = "off";
    input.spellcheck = false;
    input.value = values[key] || "";
    input.addEventListener("input", () => onInput(key, input.value));
    row.append(name, input);
    box.appendChild(row);
  }
}

export function showEngineFields(keys, values) {
  for (const { key } of keys) document.getElementById(`engine-${key}`).value = values[key] || "";
}

function cell(tag, content, attributes = {}) {
  const node = document.createElement(tag);
  node.textContent = content;
  for (const [key, value] of Object.entries(attributes)) node.setAttribute(key, value);
  return node;
}

function fixed(value, decimals) {
  return Number.isFinite(value) ? value.toFixed(decimals) : "-";
}

function figuresTable(figures) {
  const units = figures.units;
  const table = document.createElement("table");
  const head = table.createTHead().insertRow();
  head.append(cell("th", "each end"), cell("th", "front"), cell("th", "back"), cell("th", ""));
  const body = table.createTBody();
  for (const [key, words, decimals] of END_FIGURES) {
    const flagged = key === "compression_end_pressure" &&
      (figures.front.compression_above_chest || figures.back.compression_above_chest);
    const row = body.insertRow();
    row.dataset.figure = key;
    if (flagged) row.className = "flag";
    row.append(cell("th", words + (flagged ? " (above the steam chest pressure!)" : "")),
      cell("td", fixed(figures.front[key], decimals), { "data-end": "front" }),
      cell("td", fixed(figures.back[key], decimals), { "data-end": "back" }),
      cell("td", units[key], { class: "unit" }));
  }
  const two = table.createTBody();
  two.insertRow().append(cell("th", "two cylinders", { colspan: "4", class: "group" }));
  for (const [key, words, decimals, needs] of ENGINE_FIGURES) {
    const row = two.insertRow();
    row.dataset.figure = key;
    const value = figures.two_cylinders[key];
    const unit = units[key] || units.mean_effective_pressure;
    const places = /kN/.test(unit) ? 2 : decimals;
    row.append(cell("th", words), Number.isFinite(value)
      ? cell("td", fixed(value, places), { colspan: "2", "data-end": "engine" })
      : cell("td", `needs ${needs}`, { colspan: "2", class: "note" }), cell("td", unit, { class: "unit" }));
  }
  return table;
}

// The engine's part of an answer into the panel's message and the view; nothing is shown where
// no engine data are given, and a bad value is named in the panel.
export function drawEngine(engine) {
  const view = document.getElementById("engine-view");
  const message = document.getElementById("engine-message");
  const say = (text, failure) => {
    message.textContent = text;
    message.className = failure ? "note failure" : "note";
  };
  // The field the model names is marked, the others cleared.
  const named = engine && engine.error ? /--([a-z-]+)/.exec(engine.error) : null;
  for (const input of document.querySelectorAll("#engine-fields input"))
    input.classList.toggle("bad", !!named && input.id === `engine-${named[1]}`);
  if (!engine) {
    view.hidden = true;
    say("No engine data: give at least the bore and the steam chest pressure.");
    return;
  }
  if (engine.error) {
    view.hidden = true;
    say(`Not an engine: ${engine.error}.`, true);
    return;
  }
  document.getElementById("engine-line").textContent = engine.line;
  if (engine.failure) {
    view.hidden = true;
    say(`No diagram at this notch: ${engine.failure}.`, true);
    return;
  }
  say(engine.line);
  view.hidden = false;
  document.getElementById("pv").innerHTML = sheetSvg(engine.pv).replace(/^<\?xml[^>]*>\n/, "");
  document.getElementById("engine-figures").replaceChildren(figuresTable(engine.figures));
}
