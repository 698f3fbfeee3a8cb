// Saved settings live under /data, kept in IndexedDB between visits.
Module.hrMountData = function (dir) {
  FS.mkdir(dir);
  FS.mount(IDBFS, {}, dir);
  FS.syncfs(true, function (err) {
    if (err) console.error('holdrun: saved progress could not be read: ' + err);
    Module.ccall('hr_web_start', null, [], []);
  });
};
Module.hrSaveData = function () {
  FS.syncfs(false, function (err) { if (err) console.error('holdrun: saving progress failed: ' + err); });
};
Module.hrStarted = function () { if (Module.setStatus) Module.setStatus(''); };
Module.hrFailed = function (why) { if (Module.onAbort) Module.onAbort(why); };
