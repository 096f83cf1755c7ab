// The browser's copy of the data file, shared with the classic page: IndexedDB database
// "marvane", object store "files", the file's bytes under its name.

const FILE = "mardata";

function open() {
  return new Promise((resolve, reject) => {
    const request = indexedDB.open("marvane", 1);
    request.onupgradeneeded = () => request.result.createObjectStore("files");
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });
}

// The data file's bytes, or null when the browser keeps none. The program finds its data file
// whatever the case of its name, and so does the studio.
export async function readDataFile() {
  const db = await open();
  try {
    return await new Promise((resolve, reject) => {
      let found = null;
      const request = db.transaction("files").objectStore("files").openCursor();
      request.onsuccess = () => {
        const cursor = request.result;
        if (!cursor) return resolve(found);
        if (typeof cursor.key === "string" && cursor.key.toLowerCase() === FILE && cursor.value instanceof Uint8Array &&
            (found === null || cursor.key === FILE))
          found = { name: cursor.key, bytes: cursor.value };
        cursor.continue();
      };
      request.onerror = () => reject(request.error);
    });
  } finally {
    db.close();
  }
}

export async function writeDataFile(name, bytes) {
  const db = await open();
  try {
    await new Promise((resolve, reject) => {
      const transaction = db.transaction("files", "readwrite");
      transaction.objectStore("files").put(bytes, name);
      transaction.oncomplete = () => resolve();
      transaction.onerror = () => reject(transaction.error);
      transaction.onabort = () => reject(transaction.error);
    });
  } finally {
    db.close();
  }
}

export const DATA_FILE = FILE;
