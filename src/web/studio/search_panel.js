// The studio's design search: the search of `marvane optimise` over the dimensions that are not
// locked, with the constraints of the checks, run in a Web Worker (search_worker.js) with its
// progress and a stop; the command's report of the result beside the start, to accept or drop.
const DIMENSIONS = ["ab", "cb", "fe", "lap", "pw", "aq", "de", "pn", "at", "dg1", "gg1", "gh",
  "mh", "mn", "rs", "cd", "as", "fs", "jt"];
const OBJECTIVES = [
  ["imbalance", "cut-off imbalance, smallest"],
  ["leadspread", "lead spread, smallest"],
  ["diedisp", "die displacement, smallest"],
  ["travel", "valve travel, smallest"],
  ["fullcut", "full-gear cut-off, largest"],
];
const DEFAULT_OVER = "+-10:25:2.5";
// The design report's check of the lead as constraints: every lead from 0 to a quarter of the
// port width, in the record's unit, named so that it holds whatever unit the page shows. Its
// other checks (swing<=25, imbalance<=5) are the designer's to add: a start that breaks them
// sends the search looking for the nearest gear that keeps them first.
const checkConstraints = (gear, unit) => `lead>=0, lead<=${gear.pw / 4}${unit}`;

// The figures of merit that are lengths: a bound on one typed without its unit is in the unit the
// page shows, as every length typed on the page is.
const LENGTHS = new Set(["lead", "leadspread", "diedisp", "travel"]);
function boundInShownUnit(constraint, show) {
  const parts = /^([a-z]+)\s*(<=|>=)\s*(.*\S)$/.exec(constraint);
  if (!parts || !LENGTHS.has(parts[1]) || /[a-z]$/i.test(parts[3])) return constraint;
  return `${parts[1]}${parts[2]}${parts[3]}${show}`;
}

const STYLE = `
.search-panel { font: 14px/1.4 system-ui, sans-serif; }
.search-panel fieldset { border: 1px solid #bbb; display: grid; gap: 4px 8px;
  grid-template-columns: max-content minmax(8em, 1fr); align-items: center; margin: 0 0 6px; }
.search-panel input[type=text] { min-width: 0; }
.search-panel .search-varies { color: #444; overflow-wrap: anywhere; }
.search-panel .search-buttons { display: flex; gap: 6px; align-items: center; flex-wrap: wrap; }
.search-panel [hidden] { display: none; }
.search-panel progress { width: 10em; }
.search-panel pre { font: 12px/1.3 ui-monospace, monospace; background: #f4f4f4; padding: 6px;
  white-space: pre-wrap; overflow-x: auto; margin: 6px 0; }
.search-panel .search-hint { color: #444; font-size: 12px; margin: 0; }
.search-panel .search-message { color: #a00; }
`;

// The fields the search varies: those not locked, without the ones at 0, which have no 15 % to
// vary within.
function variedFields(design) {
  const locked = new Set(design.locked ?? []);
  const free = DIMENSIONS.filter((name) => !locked.has(name));
  return {
    vary: free.filter((name) => design.gear[name] !== 0),
    atZero: free.filter((name) => design.gear[name] === 0),
  };
}

// "lead>=0.01, swing<=25" into its constraints.
function constraintsOf(text) {
  return text.split(/[,;\n]/).map((part) => part.trim()).filter((part) => part !== "");
}

// The result's record from the command's JSON as the page's gear.
function gearOf(record, title) {
  const gear = { title, slide: record.slide };
  for (const name of DIMENSIONS) gear[name] = record[name];
  return gear;
}

function element(tag, attributes = {}, text = "") {
  const node = document.createElement(tag);
  for (const [name, value] of Object.entries(attributes)) node.setAttribute(name, value);
  if (text) node.textContent = text;
  return node;
}

function labelled(fieldset, label, input) {
  const id = `search-${input.name}`;
  input.id = id;
  fieldset.append(element("label", { for: id }, label), input);
  return input;
}

export function mountSearchPanel(container, { getDesign, onAccept }) {
  const panel = element("div", { class: "search-panel" });
  panel.append(element("style", {}, STYLE));
  panel.append(element("h2", {}, "Design search"));
  const fields = element("fieldset");
  fields.append(element("legend", {}, "as marvane optimise"));
  const objective = labelled(fields, "objective", element("select", { name: "objective" }));
  for (const [name, words] of OBJECTIVES) objective.append(element("option", { value: name }, `${name}: ${words}`));
  const over = labelled(fields, "over (slide angles, °)", element("input", { type: "text", name: "over", value: DEFAULT_OVER }));
  const keep = labelled(fields, "keep (constraints)", element("input", { type: "text", name: "keep" }));
  const seed = labelled(fields, "seed", element("input", { type: "number", name: "seed", value: "1", min: "0", step: "1" }));
  const evaluations = labelled(fields, "evaluations", element("input", { type: "number", name: "evaluations", value: "20000", min: "1", step: "1" }));
  const hint = element("p", { class: "search-hint" },
    "Constraints: NAME<=VALUE or NAME>=VALUE, parted by commas; the report's checks are lead>=0, " +
    "lead<= a quarter of the port width, swing<=25 (degrees), imbalance<=5 (points of stroke). " +
    "A length without its unit (in or mm) is in the unit the page shows.");
  fields.append(hint);
  hint.style.gridColumn = "1 / -1";
  const varies = element("p", { class: "search-varies" });
  const buttons = element("div", { class: "search-buttons" });
  const startButton = element("button", { type: "button", class: "search-start" }, "Search");
  const stopButton = element("button", { type: "button", class: "search-stop", disabled: "" }, "Stop");
  const progress = element("progress", { class: "search-progress", max: "1", value: "0" });
  const progressText = element("span", { class: "search-progress-text", "aria-live": "polite" });
  buttons.append(startButton, stopButton, progress, progressText);
  const message = element("p", { class: "search-message", role: "status" });
  const report = element("pre", { class: "search-report", hidden: "" });
  const choice = element("div", { class: "search-buttons", hidden: "" });
  const acceptButton = element("button", { type: "button", class: "search-accept" }, "Accept the result");
  const dropButton = element("button", { type: "button", class: "search-drop" }, "Drop it");
  choice.append(acceptButton, dropButton);
  panel.append(fields, varies, buttons, message, report, choice);
  container.append(panel);

  let worker = null;
  let outcome = null; // the command's JSON of the last search
  let title = "";
  let finished = null; // resolves the promise start() returned

  const showVaried = () => {
    try {
      const { vary, atZero } = variedFields(getDesign());
      varies.textContent = `varies ${vary.join(", ") || "nothing: every dimension is locked"}` +
        (atZero.length ? `; left as they are at 0: ${atZero.join(", ")}` : "");
    } catch {
      varies.textContent = "";
    }
  };
  const running = (on) => {
    startButton.disabled = on;
    stopButton.disabled = !on;
    for (const input of fields.querySelectorAll("input, select")) input.disabled = on;
  };
  const end = (result) => {
    worker?.terminate();
    worker = null;
    running(false);
    const done = finished;
    finished = null;
    done?.(result);
  };

  const start = () => {
    if (worker) return Promise.reject(new Error("a search is running"));
    const design = getDesign();
    const { vary } = variedFields(design);
    message.textContent = "";
    report.hidden = true;
    choice.hidden = true;
    outcome = null;
    showVaried();
    if (vary.length === 0) {
      message.textContent = "Every dimension is locked: unlock one for the search to vary.";
      return Promise.resolve({ ok: false, message: message.textContent });
    }
    title = design.gear.title;
    const request = {
      gear: design.gear,
      unit: design.unit ?? "in",
      vary,
      over: over.value.trim() || DEFAULT_OVER,
      objective: objective.value,
      keep: constraintsOf(keep.value).map((k) => boundInShownUnit(k, design.show ?? design.unit ?? "in")),
      seed: Number(seed.value),
      evaluations: Number(evaluations.value),
    };
    if (!Number.isInteger(request.seed) || request.seed < 0) {
      message.textContent = `seed ${seed.value} is not a whole number of 0 or more`;
      return Promise.resolve({ ok: false, message: message.textContent });
    }
    if (!Number.isInteger(request.evaluations) || request.evaluations < 1) {
      message.textContent = `evaluations ${evaluations.value} is not a whole number of 1 or more`;
      return Promise.resolve({ ok: false, message: message.textContent });
    }
    running(true);
    progress.max = request.evaluations;
    progress.value = 0;
    progressText.textContent = "starting…";
    worker = new Worker(new URL("./search_worker.js", import.meta.url), { type: "module" });
    const promise = new Promise((resolve) => (finished = resolve));
    worker.onmessage = ({ data }) => {
      if (data.type === "progress") {
        progress.max = data.budget;
        progress.value = data.evaluations;
        progressText.textContent = `${data.evaluations} of ${data.budget} evaluations` +
          (data.best === null ? ", no gear yet that keeps the constraints" : `, best ${objective.value} ${data.best.toFixed(4)}`);
        return;
      }
      if (!data.ok) {
        message.textContent = data.message;
        progressText.textContent = "";
        end({ ok: false, message: data.message });
        return;
      }
      outcome = JSON.parse(data.json);
      report.textContent = data.table;
      report.hidden = false;
      const found = outcome.result !== null;
      choice.hidden = !found;
      progressText.textContent = `done: ${outcome.evaluations} evaluations in ${outcome.seconds.toFixed(2)} s`;
      if (!found) message.textContent = "No gear within the bounds keeps every constraint; nothing to accept.";
      end({ ok: true, table: data.table, json: outcome });
    };
    worker.onerror = (event) => {
      event.preventDefault();
      message.textContent = "The design search is not in this build of the page (NLopt for the browser was not at hand when it was built).";
      progressText.textContent = "";
      end({ ok: false, message: message.textContent });
    };
    worker.postMessage(request);
    return promise;
  };

  const stop = () => {
    if (!worker) return;
    message.textContent = "Stopped; the gear is as it was.";
    progressText.textContent = "";
    end({ ok: false, message: message.textContent, stopped: true });
  };

  startButton.addEventListener("click", () => start());
  stopButton.addEventListener("click", stop);
  acceptButton.addEventListener("click", () => {
    if (!outcome?.result) return;
    choice.hidden = true;
    message.textContent = "Accepted: the result is the current gear.";
    onAccept(gearOf(outcome.result, title));
  });
  dropButton.addEventListener("click", () => {
    choice.hidden = true;
    report.hidden = true;
    message.textContent = "Dropped; the gear is as it was.";
  });
  // The page's locks change outside the panel: what it varies is told again as the user comes to it.
  container.addEventListener("focusin", showVaried);
  container.addEventListener("pointerenter", showVaried);
  showVaried();
  try {
    const design = getDesign();
    keep.value = checkConstraints(design.gear, design.unit ?? "in");
  } catch {
    keep.value = "lead>=0";
  }
  return { start, stop, refresh: showVaried, element: panel };
}
