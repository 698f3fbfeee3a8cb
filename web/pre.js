// Saved settings live under /data, kept in IndexedDB between visits.
Module.hrMountData = function (dir) {
  FS.mkdir(dir);
  FS.mount(IDBFS, {}, dir);
  FS.syncfs(true, function (err) {
    if (err) console.error('holdrun: saved progress could not be read: ' + err);
    Module.ccall('hr_web_start', null, [], []);
  });
};
// One copy to IndexedDB at a time: a write while one is under way asks for one more copy after it,
// so the last state always lands and copies never overlap.
Module.hrSaving = false;
Module.hrSaveAgain = false;
Module.hrSaveData = function () {
  if (Module.hrSaving) {
    Module.hrSaveAgain = true;
    return;
  }
  Module.hrSaving = true;
  FS.syncfs(false, function (err) {
    if (err) console.error('holdrun: saving progress failed: ' + err);
    Module.hrSaving = false;
    if (Module.hrSaveAgain) {
      Module.hrSaveAgain = false;
      Module.hrSaveData();
    }
  });
};
Module.hrStarted = function () {
  if (Module.setStatus) Module.setStatus('');
  window.holdrunFirstFrameMs = performance.now();
};
// From the console (or a test): holdrunDump() is the game's state, as `holdrun sim` dumps it.
window.holdrunDump = function () { return JSON.parse(Module.ccall('hr_web_dump', 'string', [], [])); };
Module.hrFailed = function (why) { if (Module.onAbort) Module.onAbort(why); };
