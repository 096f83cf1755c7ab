// A sheet of the drawing library (the gear or the ovals at true size on their paper, as the
// commands lay them out) written as an SVG file sized in millimetres, for a download.

const ANCHOR = ["start", "middle", "end"];
const CAP_HEIGHT = 0.729; // of the font's size, as the commands' drawings set their text

function escape(text) {
  return String(text).replace(/[&<>"]/g, (c) => ({ "&": "&amp;", "<": "&lt;", ">": "&gt;", '"': "&quot;" })[c]);
}

const n = (value) => Number(value.toFixed(4));

export function sheetSvg(sheet) {
  const out = [
    '<?xml version="1.0" encoding="UTF-8"?>',
    `<svg xmlns="http://www.w3.org/2000/svg" width="${n(sheet.width_mm)}mm" height="${n(sheet.height_mm)}mm" viewBox="0 0 ${n(sheet.width_mm)} ${n(sheet.height_mm)}">`,
    `<rect width="${n(sheet.width_mm)}" height="${n(sheet.height_mm)}" fill="#ffffff"/>`,
  ];
  for (const view of sheet.views) {
    const m = view.mapping;
    const page = ([x, y]) => [m.ox + m.sx * x, m.oy - m.sy * y];
    const xy = (p) => page(p).map(n).join(" ");
    view.layers.forEach((layer, index) => {
      const marks = view.marks.filter((mark) => mark.layer === index);
      if (!marks.length) return;
      const w = layer.width_mm;
      const dash = layer.dashed ? ` stroke-dasharray="${n(3 * w + 1.5)} ${n(2 * w + 1)}"` : "";
      out.push(`<g id="${escape(layer.name)}" stroke="${layer.colour}" stroke-width="${n(w)}" fill="none" stroke-linecap="round"${dash}>`);
      for (const mark of marks) {
        const name = mark.name ? ` data-name="${escape(mark.name)}"` : "";
        if (mark.kind === "line") {
          out.push(`<path${name} d="M${xy(mark.a)}L${xy(mark.b)}"/>`);
        } else if (mark.kind === "circle") {
          const [cx, cy] = page(mark.centre);
          out.push(`<circle${name} cx="${n(cx)}" cy="${n(cy)}" r="${n(mark.radius * m.sx)}"/>`);
        } else if (mark.kind === "arc") {
          let sweep = mark.end - mark.start;
          while (sweep < 0) sweep += 360;
          const at = (deg) => xy([mark.centre[0] + mark.radius * Math.cos(deg * Math.PI / 180), mark.centre[1] + mark.radius * Math.sin(deg * Math.PI / 180)]);
          const r = n(mark.radius * m.sx);
          // Anticlockwise in the figure is clockwise on the sheet, whose y runs downward.
          out.push(`<path${name} d="M${at(mark.start)}A${r} ${r} 0 ${sweep > 180 ? 1 : 0} 1 ${at(mark.end)}"/>`);
        } else if (mark.kind === "polyline") {
          out.push(`<path${name} d="M${mark.points.map(xy).join("L")}${mark.closed ? "Z" : ""}"/>`);
        } else if (mark.kind === "text") {
          const [x, y] = page(mark.at);
          const drop = mark.upright === 1 ? mark.height_mm / 2 : mark.upright === 2 ? mark.height_mm : 0;
          out.push(`<text${name} x="${n(x)}" y="${n(y + drop)}" stroke="none" fill="${layer.colour}" font-size="${n(mark.height_mm / CAP_HEIGHT)}" ` +
            `font-family="${mark.mono ? "DejaVu Sans Mono, monospace" : "DejaVu Sans, sans-serif"}" text-anchor="${ANCHOR[mark.across]}"${mark.mono ? ' xml:space="preserve"' : ""}>${escape(mark.text)}</text>`);
        }
      }
      out.push("</g>");
    });
  }
  out.push("</svg>", "");
  return out.join("\n");
}
