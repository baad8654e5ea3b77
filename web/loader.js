// Prepares the page for the game (index.html then runs content.js and schoolrun.js): sizes the canvas, shows progress and errors, passes the
// page's query (?scene=Scenes/Demo&language=English&seed=7) to the program, and keeps what
// the game reports in window.schoolrun for tools and tests.
"use strict";

(function () {
  const stage = document.getElementById("stage");
  const canvas = document.getElementById("canvas");
  const fill = document.getElementById("fill");
  const status = document.getElementById("status");
  const loading = document.getElementById("loading");

  // What the game reported: every event line, parsed; the first frames' times; saves done.
  // firstFrameMs: the first drawn frame (cleared, while the scene loads); sceneFrameMs: the scene's first.
  const report = (window.schoolrun = { events: [], firstFrameMs: null, sceneFrameMs: null, saves: 0, error: null });

  // The game is laid out for a portrait phone: the canvas takes the whole window when the
  // window is portrait (every phone from 9:16 to 9:21 and taller) and the tallest 9:16 column
  // in the middle when it is wider (a letterboxed picture on a desktop or a tablet).
  const turn = document.getElementById("turn");
  const coarse = window.matchMedia ? window.matchMedia("(pointer: coarse)") : null;
  function layout() {
    const view = window.visualViewport;
    const width = Math.floor(view ? view.width : window.innerWidth);
    const height = Math.floor(view ? view.height : window.innerHeight);
    const w = Math.min(width, Math.round((height * 9) / 16));
    stage.style.width = w + "px";
    stage.style.height = height + "px";
    stage.style.left = Math.floor((width - w) / 2) + "px";
    // A phone on its side would show a sliver of the game: ask for it upright, and have the
    // host pause the game (Module.covered) until then.
    const turned = !!(coarse && coarse.matches) && width > height && height < 540;
    turn.classList.toggle("shown", turned);
    if (window.Module) window.Module.covered = turned;
  }
  window.addEventListener("resize", layout);
  window.addEventListener("orientationchange", layout);
  if (window.visualViewport) window.visualViewport.addEventListener("resize", layout);
  if (coarse && coarse.addEventListener) coarse.addEventListener("change", layout);

  function showError(text) {
    if (report.error) return;
    report.error = String(text);
    loading.style.display = "none";
    document.getElementById("errorText").textContent = report.error;
    document.getElementById("error").style.display = "flex";
  }

  function progress(fraction, text) {
    fill.style.width = Math.round(Math.max(0, Math.min(1, fraction)) * 100) + "%";
    status.textContent = text;
  }

  // Bytes so far and expected, of the content package and of the program's wasm.
  const downloads = { content: [0, 0], wasm: [0, 0] };
  function downloaded(part, loaded, total) {
    downloads[part] = [loaded, total];
    const sum = (i) => downloads.content[i] + downloads.wasm[i];
    // A server that sends no length leaves only the count of bytes to show.
    if (downloads.wasm[1] === 0) status.textContent = "Loading… " + Math.round(sum(0) / 1024) + " KB";
    else progress(sum(0) / sum(1), "Loading… " + Math.round((100 * sum(0)) / sum(1)) + "%");
  }

  // The wasm compiles while it downloads; a second branch of the stream counts the bytes.
  function instantiateWasm(imports, receive) {
    fetch("schoolrun.wasm", { credentials: "same-origin" })
      .then((response) => {
        if (!response.ok) throw new Error("Could not load schoolrun.wasm (" + response.status + "). Check the connection and reload.");
        const total = Number(response.headers.get("Content-Length")) || 0;
        const [counted, compiled] = response.body.tee();
        const reader = counted.getReader();
        let loaded = 0;
        const count = () =>
          reader.read().then(({ done, value }) => {
            if (done) return;
            loaded += value.length;
            downloaded("wasm", loaded, total && Math.max(total, loaded));
            return count();
          });
        count();
        const streamed = new Response(compiled, { headers: { "Content-Type": "application/wasm" } });
        return WebAssembly.instantiateStreaming(streamed, imports);
      })
      .then((result) => receive(result.instance, result.module))
      .catch((e) => showError(e.message || String(e)));
    return {};
  }

  window.addEventListener("error", (e) => showError(e.message || "a script failed to load"));
  window.addEventListener("unhandledrejection", (e) => showError(e.reason && e.reason.message ? e.reason.message : String(e.reason)));
  canvas.addEventListener("webglcontextlost", () => showError("The browser took the graphics away. Reload the page to go on."));

  const args = [];
  for (const [key, value] of new URLSearchParams(location.search)) args.push("--" + key, value);

  window.Module = {
    canvas,
    arguments: args,
    print: (text) => console.info(text),
    printErr: (text) => console.warn(text),
    instantiateWasm,
    // The content package says "Downloading data... (3/10)" while it comes in.
    setStatus(text) {
      const m = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(text || "");
      if (m) downloaded("content", Number(m[1]), Number(m[2]));
    },
    onRuntimeInitialized() {
      report.runtimeMs = performance.now();
      progress(1, "Starting…");
    },
    onGameEvent(text) {
      const event = JSON.parse(text);
      event.pageMs = performance.now(); // since navigation, for load timing
      report.events.push(event);
      if (event.event === "frame" && report.firstFrameMs === null) {
        report.firstFrameMs = performance.now();
      } else if (event.event === "sceneFrame") {
        report.sceneFrameMs = performance.now();
        loading.style.display = "none";
        keepOffline();
      } else if (event.event !== "log") {
        console.info("game " + text);
      }
    },
    onGameError: showError,
    onStoreSaved() {
      report.saves += 1;
    },
    onAbort: (what) => showError("The game stopped: " + what),
  };

  layout();

  // The offline copy (sw.js): registered once the game runs, so that its download of the
  // build never competes with the page's own. A failure costs only the offline play.
  function keepOffline() {
    if (!("serviceWorker" in navigator) || !window.isSecureContext) return;
    navigator.serviceWorker
      .register("sw.js")
      .then((registration) => {
        report.worker = registration;
        // A game left open for days still hears of a new build (it runs at the next start).
        setInterval(() => registration.update().catch(() => {}), 3600 * 1000);
      })
      .catch((e) => console.warn("offline copy: the worker did not register (" + (e && e.message ? e.message : e) + ")"));
  }

  window.schoolrunLoadFailed = (script) =>
    showError("Could not load " + script.getAttribute("src") + ". Check the connection and reload.");
  progress(0, "Loading…");
})();
