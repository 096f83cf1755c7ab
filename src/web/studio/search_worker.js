// The design search of `marvane optimise` in a Web Worker, so that the page stays live while it
// runs: one request, its progress, and the command's own report of the result. The search runs on
// the worker's one thread; the same seed gives the same result as the command on any number.
import createSearchModule from "./marvane_search.js";

const ready = createSearchModule();

// request: { gear, vary, over, objective, keep, seed, evaluations }, as search_panel.js makes it.
self.onmessage = async (event) => {
  let module;
  try {
    module = await ready;
  } catch (error) {
    self.postMessage({ type: "result", ok: false, message: `the search module did not load: ${error}` });
    return;
  }
  const progress = (evaluations, budget, best) =>
    self.postMessage({ type: "progress", evaluations, budget, best });
  const result = module.search(event.data, progress);
  self.postMessage({ type: "result", ok: result.ok, table: result.table, json: result.json, message: result.message });
};
