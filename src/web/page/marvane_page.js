// The page around the program: the canvas that is its monitor, the keys and the mouse, the data
// file in the browser's storage (IndexedDB), its download and upload (asked before it replaces the
// gears kept), and the end of a run. The program calls the methods of marvanePage; tests read its
// figures.
"use strict";

(function () {
  const WIDTH = 640;
  const HEIGHT = 480;
  // Larger than any data file: 21 short lines a gear.
  const UPLOAD_LIMIT = 1 << 20;
  // The page's padding around the screen and the least width of the column beside it, with the
  // gap between them, in CSS pixels (as marvane.css has them).
  const PAD_X = 16;
  const PAD_Y = 12;
  const SIDE = 260 + 16;

  const canvas = document.getElementById("screen");
  const context = canvas.getContext("2d", { alpha: false });
  const statusLine = document.getElementById("status");
  const storageLine = document.getElementById("storage");
  const endedBox = document.getElementById("ended");
  const endedStatus = document.getElementById("ended-status");
  const replaceBox = document.getElementById("replace");
  const replaceText = document.getElementById("replace-text");
  const replaceYes = document.getElementById("replace-yes");
  const replaceNo = document.getElementById("replace-no");
  const againButton = document.getElementById("again");
  const downloadButton = document.getElementById("download");
  const uploadInput = document.getElementById("upload");

  const keys = []; // keys pressed and not yet taken by the program
  let keyArrived = null; // ends the program's wait for a key
  let startWanted = null; // ends the wait for a new run
  let running = true;
  let image = null;
  let uploadName = "";
  let uploading = false; // the data file is written by an upload, which the status line tells of
  let database = null; // the browser's storage, or null where there is none
  let writes = Promise.resolve(); // the copies into it, one after another

  function say(text) {
    statusLine.textContent = text;
  }

  // The screen at 4:3 as large as the window holds beside the column of the title, the guide and
  // the controls: the largest multiple of 640 x 480 device pixels in steps of a half (sharp at
  // whole multiples, evenly blended between), as the program's window opens, or shrunk to fit
  // where not even one does. A window too narrow for both puts the column below.
  function fit() {
    const ratio = window.devicePixelRatio || 1;
    const width = document.documentElement.clientWidth - 2 * PAD_X;
    const besideWidth = width - SIDE;
    const roomWidth = Math.max(besideWidth >= WIDTH / 2 ? besideWidth : width, 160);
    const roomHeight = Math.max(window.innerHeight - 2 * PAD_Y, 120);
    const halves = Math.floor(Math.min((2 * roomWidth * ratio) / WIDTH, (2 * roomHeight * ratio) / HEIGHT));
    const cssWidth =
      halves >= 2 ? (WIDTH * halves) / 2 / ratio : Math.min(roomWidth, (roomHeight * WIDTH) / HEIGHT);
    canvas.style.width = cssWidth + "px";
    canvas.style.height = (cssWidth * HEIGHT) / WIDTH + "px";
    canvas.classList.toggle("between", halves < 2 || halves % 2 === 1);
  }

  function wakeProgram() {
    if (keyArrived) {
      const wake = keyArrived;
      keyArrived = null;
      wake();
    }
  }

  canvas.addEventListener("keydown", (event) => {
    // AltGr comes as Ctrl and Alt on some systems; it types characters, it is no shortcut.
    const shortcut =
      (event.ctrlKey || event.altKey || event.metaKey) && !event.getModifierState("AltGraph");
    // While the screen has the focus the keys are the program's, but for the browser's own
    // shortcuts, full screen and its tools.
    if (!shortcut && event.key !== "F11" && event.key !== "F12") event.preventDefault();
    if (!running) return;
    keys.push({ key: event.key, shortcut });
    wakeProgram();
  });

  // The mouse in screen pixels; the buttons in the DOS driver's order, which is the browser's.
  const mouse = { x: 0, y: 0, buttons: 0 };
  function followMouse(event) {
    const box = canvas.getBoundingClientRect();
    const x = Math.floor(((event.clientX - box.left) * WIDTH) / box.width);
    const y = Math.floor(((event.clientY - box.top) * HEIGHT) / box.height);
    mouse.x = Math.min(Math.max(x, 0), WIDTH - 1);
    mouse.y = Math.min(Math.max(y, 0), HEIGHT - 1);
    mouse.buttons = event.buttons & 7;
  }
  canvas.addEventListener("mousemove", followMouse);
  canvas.addEventListener("mousedown", (event) => {
    followMouse(event);
    canvas.focus();
  });
  canvas.addEventListener("mouseup", followMouse);
  canvas.addEventListener("contextmenu", (event) => event.preventDefault());

  function openStorage() {
    return new Promise((resolve, reject) => {
      const request = indexedDB.open("marvane", 1);
      request.onupgradeneeded = () => request.result.createObjectStore("files");
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
    });
  }

  function storedFiles(db) {
    return new Promise((resolve, reject) => {
      const files = [];
      const request = db.transaction("files").objectStore("files").openCursor();
      request.onsuccess = () => {
        const cursor = request.result;
        if (!cursor) return resolve(files);
        files.push([cursor.key, cursor.value]);
        cursor.continue();
      };
      request.onerror = () => reject(request.error);
    });
  }

  function storeFile(db, name, bytes) {
    return new Promise((resolve, reject) => {
      const transaction = db.transaction("files", "readwrite");
      transaction.objectStore("files").put(bytes, name);
      transaction.oncomplete = () => resolve();
      transaction.onerror = () => reject(transaction.error);
      transaction.onabort = () => reject(transaction.error);
    });
  }

  function controlsReady() {
    downloadButton.disabled = false;
    uploadInput.disabled = false;
  }

  const page = {
    // What tests read: how often the program has waited for a key and whether it waits now,
    // the pictures shown and when (milliseconds since the page was opened), how the last run
    // ended.
    waits: 0,
    blocked: false,
    presents: 0,
    presentTimes: [],
    firstPresentMs: null,
    exitStatus: null,
    mouse,

    wantsGraphics() {
      return !new URLSearchParams(window.location.search).has("no-graphics");
    },

    // A picture of the graphics screen (640 x 480) or the text screen (640 x 400), each over the
    // whole of the canvas's 4:3 area.
    present(rgba, width, height) {
      if (canvas.width !== width || canvas.height !== height) {
        canvas.width = width;
        canvas.height = height;
        image = null;
      }
      if (!image) image = context.createImageData(width, height);
      image.data.set(rgba);
      context.putImageData(image, 0, 0);
      const now = performance.now();
      if (page.firstPresentMs === null) page.firstPresentMs = now;
      page.presents += 1;
      page.presentTimes.push(now);
      if (page.presentTimes.length > 1000) page.presentTimes.shift();
    },

    takeKey() {
      return keys.shift() || null;
    },

    waitForKey() {
      if (keys.length > 0) return Promise.resolve();
      page.waits += 1;
      page.blocked = true;
      return new Promise((resolve) => {
        keyArrived = () => {
          page.blocked = false;
          resolve();
        };
      });
    },

    showPointer(shown) {
      canvas.style.cursor = shown ? "default" : "none";
    },

    movePointer(x, y) {
      mouse.x = x;
      mouse.y = y;
    },

    // The files the browser keeps, back into the program's folder before it starts.
    async restoreFiles(fs, folder) {
      try {
        database = await openStorage();
        let kept = null;
        for (const [name, bytes] of await storedFiles(database)) {
          if (typeof name !== "string" || !/^[^/]+$/.test(name) || name === "." || name === "..") continue;
          if (!(bytes instanceof Uint8Array)) continue;
          fs.writeFile(folder + "/" + name, bytes);
          if (name === "mardata") kept = bytes;
        }
        const read = kept ? "The data file kept in this browser is read back: " + kept.length + " bytes." : "";
        storageLine.textContent = kept ? read : "No data file is kept in this browser yet.";
        say(read);
      } catch (error) {
        database = null;
        storageLine.textContent =
          "This browser keeps no files for the page (" + error + "): saved gears last until the page is closed.";
      }
      controlsReady();
    },

    // A file the program has written whole, copied into the browser's storage.
    keepFile(name, bytes) {
      if (!database) return;
      const db = database;
      const saved = !uploading;
      writes = writes
        .then(() => storeFile(db, name, bytes))
        .then(
          () => {
            const kept =
              "The data file is kept in this browser: " + bytes.length + " bytes, written " +
              new Date().toLocaleTimeString() + ".";
            storageLine.textContent = kept;
            if (saved) say(kept);
          },
          (error) => {
            storageLine.textContent = "The data file could not be kept in this browser: " + error;
          },
        );
    },

    // Resolves once every copy into the browser's storage begun so far has ended.
    storageSettled() {
      return writes;
    },

    ended(status) {
      running = false;
      keys.length = 0;
      page.exitStatus = status;
      endedStatus.textContent = "exit status " + status;
      endedBox.hidden = false;
      againButton.focus();
    },

    waitForStart() {
      return new Promise((resolve) => {
        startWanted = resolve;
      });
    },

    uploadTaken(records) {
      say(
        uploadName + " is the data file now (" + records + " gear record" + (records === 1 ? "" : "s") +
          "); the program reads it when it starts.",
      );
    },

    uploadRefused(why) {
      say(uploadName + " was not taken: " + why + ". The data file is kept as it was.");
    },

    offerDownload(name, bytes) {
      const url = URL.createObjectURL(new Blob([bytes], { type: "application/octet-stream" }));
      const link = document.createElement("a");
      link.href = url;
      link.download = name;
      document.body.appendChild(link);
      link.click();
      link.remove();
      setTimeout(() => URL.revokeObjectURL(url), 60000);
      say("Downloading the data file (" + bytes.length + " bytes).");
    },

    noDownload() {
      say("There is no data file yet: save a gear in the editor, or upload a file.");
    },
  };
  window.marvanePage = page;

  againButton.addEventListener("click", () => {
    endedBox.hidden = true;
    page.exitStatus = null;
    running = true;
    canvas.focus();
    if (startWanted) {
      const start = startWanted;
      startWanted = null;
      start();
    }
  });

  downloadButton.addEventListener("click", () => {
    Module._marvane_web_download();
    canvas.focus();
  });

  uploadInput.addEventListener("change", async () => {
    const file = uploadInput.files[0];
    uploadInput.value = "";
    if (!file) return;
    uploadName = file.name;
    if (file.size > UPLOAD_LIMIT) {
      page.uploadRefused("it is " + file.size + " bytes, more than a data file holds (" + UPLOAD_LIMIT + ")");
      return;
    }
    let buffer;
    try {
      buffer = await file.arrayBuffer();
    } catch (error) {
      page.uploadRefused("it could not be read (" + error + ")");
      return;
    }
    if (buffer.byteLength !== file.size) {
      page.uploadRefused("only " + buffer.byteLength + " of its " + file.size + " bytes could be read");
      return;
    }
    const bytes = new Uint8Array(buffer);
    const records = withCopy(bytes, (copy, size) => Module._marvane_web_upload_records(copy, size));
    if (records < 0) return; // refused, and the page told why
    const stored = Module._marvane_web_stored_records();
    if (stored > 0 && !(await replaceAgreed(stored, records))) {
      say(uploadName + " was not taken. The data file is kept as it was (" + gears(stored) + ").");
      canvas.focus();
      return;
    }
    uploading = true;
    try {
      withCopy(bytes, (copy, size) => Module._marvane_web_upload(copy, size));
    } finally {
      uploading = false;
    }
    canvas.focus();
  });

  function gears(n) {
    return n + " gear" + (n === 1 ? "" : "s");
  }

  // The bytes in the program's memory for the length of one call.
  function withCopy(bytes, call) {
    const copy = Module._malloc(Math.max(bytes.length, 1));
    try {
      Module.HEAPU8.set(bytes, copy);
      return call(copy, bytes.length);
    } finally {
      Module._free(copy);
    }
  }

  // Asks whether the upload may replace the gears kept: resolves true to replace them.
  function replaceAgreed(stored, records) {
    replaceText.textContent =
      "The data file kept in this browser holds " + gears(stored) + "; " + uploadName + " holds " +
      gears(records) + ". Replace the " + gears(stored) + " with the " + gears(records) +
      " of the upload? Keeping them keeps all " + stored + " as they are.";
    replaceBox.hidden = false;
    uploadInput.disabled = true;
    replaceYes.focus();
    return new Promise((resolve) => {
      const answer = (yes) => {
        replaceBox.hidden = true;
        uploadInput.disabled = false;
        replaceYes.onclick = replaceNo.onclick = null;
        resolve(yes);
      };
      replaceYes.onclick = () => answer(true);
      replaceNo.onclick = () => answer(false);
    });
  }

  window.addEventListener("resize", fit);
  fit();
  canvas.focus();

  window.Module = {
    print: (text) => console.log(text),
    printErr: (text) => {
      console.warn(text);
      say(text);
    },
    onAbort: (what) => {
      running = false;
      say("The program stopped: " + what);
    },
  };
  if (typeof WebAssembly !== "object") say("This browser has no WebAssembly: the program cannot run here.");
  // A script that does not load says nothing by itself; its error reaches the window only on
  // the way down.
  window.addEventListener(
    "error",
    (event) => {
      if (event.target instanceof HTMLScriptElement) say("The program could not be loaded: " + event.target.src);
    },
    true,
  );
})();
