// The gear drawing as DXF for the studio's download: written by the program's own DXF writer
// (the file `marvane draw gear --angle W --crank C --output gear.dxf` writes), in a WebAssembly
// module of its own that is loaded on the first download.
let dxfModule = null;

function loadedModule() {
  dxfModule ??= import(new URL("./marvane_dxf.js", import.meta.url).href).then((m) => m.default());
  return dxfModule;
}

// A Promise of the DXF text of `gear` ({ title, slide, ab, ..., jt }) at slide angle w (degrees)
// and crank angle `crank` (degrees from front dead centre, taken to the whole degree as the
// command takes it), in the unit of the record ("in", or "mm"); rejected with the reason when the
// gear cannot be placed there.
export async function gearDxf(gear, w, crank, unit = "in") {
  if (!Number.isFinite(w)) throw new Error(`slide angle ${w} is not a number`);
  if (!Number.isFinite(crank)) throw new Error(`crank angle ${crank} is not a number`);
  const module = await loadedModule();
  const result = module.gearDxf(gear, w, Math.round(crank), unit);
  if (!result.ok) throw new Error(result.message);
  return result.text;
}
