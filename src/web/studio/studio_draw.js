// The studio's pictures as SVG: the gear from the model's figure (its marks on layers, in the
// gear's plane), the oval of a notch over its lap and port lines, and the events over the slide
// angle. Only drawing here: every figure comes from the model.

const SVG = "http://www.w3.org/2000/svg";

// A picture is redrawn over the elements it had: an element of the same kind and the same
// attributes in the same place is kept and only its values set, which costs the browser far less
// than making it again. `cursor` counts the elements drawn so far into each parent.
const cursor = new Map();

function element(name, attributes, parent) {
  const keys = Object.keys(attributes).join(" ");
  const at = cursor.get(parent) || 0;
  cursor.set(parent, at + 1);
  let node = parent.children[at];
  if (!node || node.localName !== name || node.studioKeys !== keys) {
    const fresh = document.createElementNS(SVG, name);
    fresh.studioKeys = keys;
    if (node) parent.replaceChild(fresh, node); else parent.appendChild(fresh);
    node = fresh;
  }
  for (const [key, value] of Object.entries(attributes)) {
    const text = String(value);
    if (node.getAttribute(key) !== text) node.setAttribute(key, text);
  }
  if (name === "g") cursor.set(node, 0);
  return node;
}

function text(parent, x, y, content, attributes = {}) {
  const node = element("text", { x: f(x), y: f(y), ...attributes }, parent);
  if (node.textContent !== content) node.textContent = content;
  return node;
}

// Coordinates with two decimals: enough for a screen, and never NaN (the model sends null for
// what is not a number, which the page has refused before).
function f(value) {
  return Number.isFinite(value) ? value.toFixed(2) : "0";
}

function clear(svg, width, height) {
  cursor.clear();
  cursor.set(svg, 0);
  svg.setAttribute("viewBox", `0 0 ${width} ${height}`);
  svg.setAttribute("width", width);
  svg.setAttribute("height", height);
  element("rect", { x: 0, y: 0, width, height, fill: "#ffffff" }, svg);
}

// The elements that this drawing did not reach are left over from the last: gone.
function finish() {
  for (const [parent, count] of cursor) while (parent.children.length > count) parent.lastElementChild.remove();
  cursor.clear();
}

// A map from the gear's plane (y upward) onto the picture, the box fitted whole with a margin.
function fit(box, width, height, margin) {
  const scale = Math.min((width - 2 * margin) / Math.max(box.x1 - box.x0, 1e-9),
    (height - 2 * margin) / Math.max(box.y1 - box.y0, 1e-9));
  const left = (width - (box.x1 - box.x0) * scale) / 2, top = (height - (box.y1 - box.y0) * scale) / 2;
  return { scale, x: (x) => left + (x - box.x0) * scale, y: (y) => top + (box.y1 - y) * scale };
}

function take(box, [x, y]) {
  box.x0 = Math.min(box.x0, x); box.x1 = Math.max(box.x1, x);
  box.y0 = Math.min(box.y0, y); box.y1 = Math.max(box.y1, y);
}

function extent(marks) {
  const box = { x0: Infinity, y0: Infinity, x1: -Infinity, y1: -Infinity };
  for (const m of marks) {
    if (m.kind === "line") { take(box, m.a); take(box, m.b); }
    else if (m.kind === "circle") {
      take(box, [m.centre[0] - m.radius, m.centre[1] - m.radius]);
      take(box, [m.centre[0] + m.radius, m.centre[1] + m.radius]);
    } else if (m.kind === "arc") {
      // Only the arc itself: the slide is a short piece of a large circle.
      let sweep = m.end - m.start;
      while (sweep < 0) sweep += 360;
      for (let i = 0; i <= 16; i++) {
        const deg = (m.start + sweep * i / 16) * Math.PI / 180;
        take(box, [m.centre[0] + m.radius * Math.cos(deg), m.centre[1] + m.radius * Math.sin(deg)]);
      }
    } else if (m.kind === "polyline") for (const p of m.points) take(box, p);
  }
  return box;
}

const ANCHOR = ["start", "middle", "end"];
const BASELINE = ["alphabetic", "central", "hanging"];

// The gear's figure: links, joints, slide, fixed points, the valve over its ports, letters.
// `frame` is the box of the earlier pictures of the same gear, so that the picture holds still
// while the crank turns and the reverser moves; it grows to hold what would fall outside it, and
// the box used is given back.
export function drawGear(svg, figure, width, height, frame) {
  clear(svg, width, height);
  const box = extent(figure.marks);
  if (frame) for (const corner of [[frame.x0, frame.y0], [frame.x1, frame.y1]]) take(box, corner);
  const map = fit(box, width, height, 28);
  for (const m of figure.marks) {
    const layer = figure.layers[m.layer];
    const named = m.name ? { "data-name": m.name } : {};
    const stroke = {
      stroke: layer.colour, fill: "none", "stroke-width": Math.max(1, layer.width_mm * 3).toFixed(2),
      ...(layer.dashed ? { "stroke-dasharray": "6 4" } : {}), ...named,
    };
    if (m.kind === "line") {
      element("line", { x1: f(map.x(m.a[0])), y1: f(map.y(m.a[1])), x2: f(map.x(m.b[0])), y2: f(map.y(m.b[1])), ...stroke }, svg);
    } else if (m.kind === "circle") {
      element("circle", { cx: f(map.x(m.centre[0])), cy: f(map.y(m.centre[1])), r: f(Math.max(2, m.radius * map.scale)), ...stroke }, svg);
    } else if (m.kind === "arc") {
      const point = (deg) => [m.centre[0] + m.radius * Math.cos(deg * Math.PI / 180), m.centre[1] + m.radius * Math.sin(deg * Math.PI / 180)];
      let sweep = m.end - m.start;
      while (sweep < 0) sweep += 360;
      const [a, b] = [point(m.start), point(m.end)];
      const r = m.radius * map.scale;
      // Anticlockwise in the gear's plane is clockwise on the screen, whose y runs downward: the
      // direction of increasing angle there, sweep flag 1.
      element("path", { d: `M${f(map.x(a[0]))} ${f(map.y(a[1]))}A${f(r)} ${f(r)} 0 ${sweep > 180 ? 1 : 0} 1 ${f(map.x(b[0]))} ${f(map.y(b[1]))}`, ...stroke }, svg);
    } else if (m.kind === "polyline") {
      const points = m.points.map((p) => `${f(map.x(p[0]))},${f(map.y(p[1]))}`).join(" ");
      element(m.closed ? "polygon" : "polyline", { points, ...stroke }, svg);
    } else if (m.kind === "text") {
      text(svg, map.x(m.at[0]), map.y(m.at[1]), m.text, {
        class: "letter", fill: layer.colour, "font-size": 13, "font-family": "sans-serif",
        "text-anchor": ANCHOR[m.across], "dominant-baseline": BASELINE[m.upright], ...named,
      });
    }
  }
  finish();
  return box;
}

function axes(svg, map, box, width, height, labels) {
  const g = element("g", { class: "axes", "font-size": 12, "font-family": "sans-serif", fill: "#333" }, svg);
  element("line", { x1: f(map.x(box.x0)), y1: f(map.y(0)), x2: f(map.x(box.x1)), y2: f(map.y(0)), stroke: "#999" }, g);
  text(g, width - 8, height - 8, labels.x, { "text-anchor": "end" });
  text(g, 8, 16, labels.y);
}

// The oval of the notch: valve travel over piston position, over the lap lines (the valve's
// edges meet the port's) and the port lines (the port full open); the previous notch's oval
// behind it in grey, and the ovals of gears made to tolerance (`band`, a list of ovals) as a
// pale band about it.
export function drawOval(svg, view, gear, face, width, height, unit, band = null) {
  clear(svg, width, height);
  const edges = [gear.lap, gear.lap + gear.pw];
  if (face.exhaust_lap !== 0) edges.push(face.exhaust_lap);
  const box = { x0: -gear.ab * 1.05, x1: gear.ab * 1.05, y0: Infinity, y1: -Infinity };
  for (const p of view.oval.concat(view.ghost)) take(box, [box.x0, p[1]]);
  if (band) for (const oval of band) for (const p of oval) { take(box, [box.x0, p[1]]); take(box, [p[0], p[1]]); }
  for (const e of edges) { take(box, [box.x0, e]); take(box, [box.x0, -e]); }
  const map = fit(box, width, height, 30);
  axes(svg, map, box, width, height, { x: `piston position, ${unit}`, y: `valve travel, ${unit}` });
  const line = (y, colour, name, dashed) => {
    element("line", { x1: f(map.x(box.x0)), y1: f(map.y(y)), x2: f(map.x(box.x1)), y2: f(map.y(y)), stroke: colour, "stroke-dasharray": dashed ? "5 4" : "none", "data-name": name }, svg);
  };
  for (const sign of [1, -1]) {
    line(sign * gear.lap, "#c05000", "lap", true);
    line(sign * (gear.lap + gear.pw), "#0060c0", "port", true);
    if (face.exhaust_lap !== 0) line(sign * face.exhaust_lap, "#808000", "exhaust lap", true);
  }
  text(svg, map.x(box.x1) - 4, map.y(gear.lap) - 4, "lap", { "text-anchor": "end", "font-size": 11, fill: "#c05000" });
  text(svg, map.x(box.x1) - 4, map.y(gear.lap + gear.pw) - 4, "port", { "text-anchor": "end", "font-size": 11, fill: "#0060c0" });
  const path = (points, attributes) => {
    if (!points.length) return;
    element("polyline", { points: points.map((p) => `${f(map.x(p[0]))},${f(map.y(p[1]))}`).join(" "), fill: "none", ...attributes }, svg);
  };
  if (band) {
    const g = element("g", { class: "band", stroke: "#f08030", "stroke-width": 2.5, fill: "none", opacity: 0.45 }, svg);
    for (const oval of band)
      element("polyline", { points: oval.map((p) => `${f(map.x(p[0]))},${f(map.y(p[1]))}`).join(" ") }, g);
  }
  path(view.ghost, { stroke: "#bbbbbb", "stroke-width": 1.5, class: "ghost" });
  path(view.oval, { stroke: "#000000", "stroke-width": 2, class: "current" });
  finish();
}

// The colour of a curve mixed with white, for its band.
function pale(colour) {
  const c = [1, 3, 5].map((i) => parseInt(colour.slice(i, i + 2), 16));
  return "#" + c.map((v) => Math.round(v + (255 - v) * 0.55).toString(16).padStart(2, "0")).join("");
}

// Panels over the slide angle: cut-off, release and compression (per cent of the stroke); lead
// and port opening (the gear's units). The current slide angle is marked. `band`, where given,
// holds for each notch of the table the least and greatest of each event over gears made to
// tolerance: a pale region about each curve.
export function drawEventsPlot(svg, table, w, width, height, unit, band = null) {
  clear(svg, width, height);
  const rows = table.filter((row) => !row.failure);
  const panels = [
    { title: "cut-off, release, compression, % of stroke", series: [
      ["front_cut", "#c00000", "front cut-off"], ["back_cut", "#0000c0", "back cut-off"],
      ["front_release", "#e08080", "front release"], ["back_release", "#8080e0", "back release"],
      ["front_compression", "#c0a000", "front compr."], ["back_compression", "#00a0a0", "back compr."]] },
    { title: `lead and port opening, ${unit}`, series: [
      ["front_lead", "#c00000", "front lead"], ["back_lead", "#0000c0", "back lead"],
      ["front_port", "#e08080", "front port"], ["back_port", "#8080e0", "back port"]] },
  ];
  const ws = table.map((row) => row.w);
  const x0 = Math.min(...ws, w), x1 = Math.max(...ws, w);
  const panelHeight = (height - 30) / panels.length;
  panels.forEach((panel, index) => {
    const top = index * panelHeight + 6;
    const values = [];
    for (const row of rows) for (const [key] of panel.series) if (Number.isFinite(row[key])) values.push(row[key]);
    if (band) for (const notch of band.notches) for (const [key] of panel.series) {
      const e = notch.events[key];
      if (e) values.push(e.least, e.greatest);
    }
    let y0 = Math.min(0, ...values), y1 = Math.max(...values, 0);
    if (index === 0) { y0 = Math.max(y0, -10); y1 = Math.min(Math.max(y1, 100), 110); }
    else y1 = rounded(y1);
    if (y1 <= y0) y1 = y0 + 1;
    const left = 44, right = width - 110, bottom = top + panelHeight - 26;
    const X = (v) => left + (v - x0) / Math.max(x1 - x0, 1e-9) * (right - left);
    const Y = (v) => bottom - (Math.min(Math.max(v, y0), y1) - y0) / (y1 - y0) * (bottom - top - 16);
    const g = element("g", { "font-size": 11, "font-family": "sans-serif", fill: "#333" }, svg);
    text(g, left, top + 10, panel.title);
    element("rect", { x: left, y: top + 16, width: right - left, height: bottom - top - 16, fill: "none", stroke: "#999" }, g);
    for (const v of [y0, (y0 + y1) / 2, y1]) text(g, left - 4, Y(v) + 4, shortTick(v), { "text-anchor": "end" });
    for (const v of [x0, (x0 + x1) / 2, x1]) text(g, X(v), bottom + 13, shortTick(v) + "\u00b0", { "text-anchor": "middle" });
    // The bands first, under every curve: the outline of the region between least and greatest,
    // broken where a notch has no value.
    if (band) panel.series.forEach(([key, colour]) => {
      let d = "", upper = [], lower = [];
      const close = () => {
        if (upper.length > 1) d += "M" + upper.concat(lower.reverse()).map(([x, y]) => `${f(x)} ${f(y)}`).join("L") + "Z";
        upper = []; lower = [];
      };
      band.notches.forEach((notch) => {
        const e = notch.events[key];
        if (!e || !Number.isFinite(e.least) || !Number.isFinite(e.greatest)) { close(); return; }
        upper.push([X(notch.w), Y(e.greatest)]);
        lower.push([X(notch.w), Y(e.least)]);
      });
      close();
      element("path", { d: d || "M0 0", fill: pale(colour), stroke: "none", opacity: 0.85, class: "band", "data-name": key }, g);
    });
    panel.series.forEach(([key, colour, name], n) => {
      let d = "";
      for (const row of table) {
        const v = row.failure ? null : row[key];
        if (!Number.isFinite(v)) { d += " "; continue; }
        d += (d.endsWith(" ") || d === "" ? "M" : "L") + f(X(row.w)) + " " + f(Y(v));
      }
      element("path", { d: d.replace(/ +/g, " ").trim() || "M0 0", fill: "none", stroke: colour, "stroke-width": 1.5, "data-name": key }, g);
      text(g, right + 6, top + 26 + n * 13, name, { fill: colour });
    });
    element("line", { x1: f(X(w)), y1: top + 16, x2: f(X(w)), y2: bottom, stroke: "#000", "stroke-dasharray": "3 3", class: "current-angle" }, g);
  });
  text(svg, width / 2, height - 6, "slide angle, \u00b0", { "text-anchor": "middle", "font-size": 12, "font-family": "sans-serif" });
  finish();
  svg.slideAngleX = (v) => 44 + (v - x0) / Math.max(x1 - x0, 1e-9) * (width - 110 - 44);
  svg.slideAngleSpan = [x0, x1];
}

// Moves the mark of the current slide angle over plots that are otherwise as they were; false
// where the angle lies beyond the plotted span, which must then be drawn again.
export function moveSlideAngle(svg, w) {
  if (!svg.slideAngleX || w < svg.slideAngleSpan[0] || w > svg.slideAngleSpan[1]) return false;
  for (const line of svg.querySelectorAll(".current-angle")) {
    line.setAttribute("x1", f(svg.slideAngleX(w)));
    line.setAttribute("x2", f(svg.slideAngleX(w)));
  }
  return true;
}

// The next round figure up (1, 2 or 5 times a power of ten), for the top of an axis.
function rounded(v) {
  if (!(v > 0)) return v;
  const power = 10 ** Math.floor(Math.log10(v));
  return [1, 2, 5, 10].map((k) => k * power).find((top) => top >= v * (1 - 1e-9));
}

function shortTick(v) {
  return String(Number(v.toFixed(Math.abs(v) < 1 ? 3 : 1)));
}
