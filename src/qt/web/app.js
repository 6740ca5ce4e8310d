// The receiver's page: the state and hits over one WebSocket, the operations as POSTs.
"use strict";
const $ = (id) => document.getElementById(id);
let state = null;
const hitRows = new Map();  // hit id -> row, this run's live hits
const MAX_HITS = 100;

function mhz(hz) {
  return (hz / 1e6).toFixed(5);
}

function showResult(text, error) {
  const r = $("result");
  r.textContent = text;
  r.className = error ? "result err" : "result";
}

async function post(path, body) {
  try {
    const res = await fetch(path, {method: "POST", headers: {"Content-Type": "application/json"},
                                   body: JSON.stringify(body), credentials: "same-origin"});
    const json = await res.json().catch(() => ({}));
    if (!res.ok) showResult(json.error || json.outcome || res.statusText, true);
    else showResult(json.outcome === "carried_out" ? "Done" : json.outcome || "Done", false);
    if (json.state) showState(json.state);
    return json;
  } catch (e) {
    showResult("No answer from the receiver", true);
    return null;
  }
}

function showState(s) {
  state = s;
  $("freq").textContent = mhz(s.frequency_hz);
  $("mode").textContent = s.mode;
  $("channel").textContent = String(s.channel).padStart(3, "0");
  $("service").textContent = s.service;
  $("signal").textContent = "S" + s.signal;
  // S11 (the top of every radio's scale here) fills the meter.
  const lit = Math.min(100, s.signal / 11 * 100);
  $("meterbar").style.clipPath = "inset(0 " + (100 - lit) + "% 0 0)";
  $("meterbar").dataset.lit = lit.toFixed(0);
  $("station").textContent = s.station || "Sorvanta";
  $("radio").textContent = s.radio.name + " (" + s.radio.protocol + ")";
  const a = $("answering");
  a.textContent = s.answering ? "radio answering" : "radio not answering";
  a.className = "badge " + (s.answering ? "ok" : "bad");
  $("op").textContent = s.operation.replace("_", " ");
  for (const op of ["manual", "scan", "search"])
    $("op-" + op).classList.toggle("active", s.operation === op);
  $("lockout").disabled = !(s.operation === "scan" && s.signal > 0);
  document.title = mhz(s.frequency_hz) + " MHz - " + (s.station || "Sorvanta");
}

// Today's hits by their time alone; older ones with their day.
function shortTime(iso) {
  const today = new Date();
  const day = today.getFullYear() + "-" + String(today.getMonth() + 1).padStart(2, "0") + "-" +
              String(today.getDate()).padStart(2, "0");
  return iso.slice(0, 10) === day ? iso.slice(11, 19) : iso.slice(5, 10) + " " + iso.slice(11, 16);
}

function cell(text, cls) {
  const td = document.createElement("td");
  td.textContent = text;
  if (cls) td.className = cls;
  return td;
}

function hitRow(h) {
  const tr = document.createElement("tr");
  tr.dataset.id = h.id;
  if (!h.ended) tr.className = "running";
  const start = cell(shortTime(h.start));
  start.title = h.start;
  tr.append(start, cell(String(h.channel).padStart(3, "0")),
            cell(mhz(h.frequency_hz)), cell(h.mode), cell(String(h.strongest)), cell(h.duration_s.toFixed(1)),
            cell(h.service, "svc"));
  const play = document.createElement("td");
  if (h.audio) {
    const b = document.createElement("button");
    b.textContent = "Play";
    b.addEventListener("click", () => playRecording(h.audio, b));
    play.append(b);
  }
  tr.append(play);
  return tr;
}

let player = null;
function playRecording(name, button) {
  if (player && !player.paused) {
    player.pause();
    if (player.dataset.name === name) return;
  }
  player = new Audio("/api/recordings/" + name.split("/").map(encodeURIComponent).join("/"));
  player.dataset.name = name;
  player.play().catch(() => showResult("The recording cannot be played", true));
  button.textContent = "Play";
}

function addHit(h) {
  const body = $("hits");
  const row = hitRow(h);
  const old = h.id ? hitRows.get(h.id) : null;
  if (old) old.replaceWith(row);
  else body.prepend(row);
  if (h.id) hitRows.set(h.id, row);
  while (body.rows.length > MAX_HITS) {
    const last = body.rows[body.rows.length - 1];
    hitRows.delete(Number(last.dataset.id));
    last.remove();
  }
}

function addLog(line) {
  const li = document.createElement("li");
  li.textContent = line;
  const log = $("log");
  log.prepend(li);
  while (log.children.length > 50) log.lastChild.remove();
}

async function loadHits() {
  const res = await fetch("/api/hits?limit=" + MAX_HITS, {credentials: "same-origin"});
  if (!res.ok) return;
  const json = await res.json();
  $("hits").replaceChildren();
  hitRows.clear();
  for (const h of json.hits.reverse()) addHit(h);
  drawChart(json.hits);
}

// Hits per channel per hour over the last 24 hours, busiest channels first.
function drawChart(hits) {
  const now = new Date();
  const first = new Date(now.getFullYear(), now.getMonth(), now.getDate(), now.getHours() - 23);
  const rows = new Map();
  for (const h of hits) {
    const t = new Date(h.start);
    const hour = Math.floor((t - first) / 3600e3);
    if (hour < 0 || hour > 23) continue;
    if (!rows.has(h.channel)) rows.set(h.channel, {counts: new Array(24).fill(0), total: 0, hz: h.frequency_hz});
    const r = rows.get(h.channel);
    r.counts[hour]++;
    r.total++;
  }
  const sorted = [...rows.entries()].sort((a, b) => b[1].total - a[1].total).slice(0, 12);
  const busiest = Math.max(1, ...sorted.flatMap(([, r]) => r.counts));
  const grid = document.createElement("div");
  grid.className = "grid";
  grid.style.gridTemplateColumns = "auto repeat(24, minmax(0.8rem, 1fr))";
  for (const [channel, r] of sorted) {
    const lab = document.createElement("div");
    lab.className = "lab";
    lab.textContent = String(channel).padStart(3, "0") + " " + mhz(r.hz);
    grid.append(lab);
    r.counts.forEach((n, i) => {
      const c = document.createElement("div");
      c.className = "cell";
      if (n > 0) c.style.background = "rgba(62,207,122," + (0.25 + 0.75 * n / busiest) + ")";
      c.title = n + " hit" + (n === 1 ? "" : "s") + " at " + ((first.getHours() + i) % 24) + ":00";
      grid.append(c);
    });
  }
  if (!sorted.length) grid.textContent = "No hits in the last 24 hours.";
  $("chart").replaceChildren(grid);
}

let chartHits = [];
function connect() {
  const ws = new WebSocket((location.protocol === "https:" ? "wss://" : "ws://") + location.host + "/ws");
  ws.onmessage = (m) => {
    const e = JSON.parse(m.data);
    if (e.type === "state") showState(e.state);
    else if (e.type === "hit") {
      addHit(e.hit);
      if (e.event === "begin") {
        chartHits.push(e.hit);
        drawChart(chartHits);
      }
    } else if (e.type === "log") addLog(e.line);
  };
  ws.onclose = () => {
    $("answering").textContent = "reconnecting";
    $("answering").className = "badge";
    setTimeout(connect, 2000);
  };
  ws.onopen = () => {
    loadHits().then(async () => {
      const res = await fetch("/api/hits?limit=1000", {credentials: "same-origin"});
      if (res.ok) {
        chartHits = (await res.json()).hits;
        drawChart(chartHits);
      }
    });
    fetch("/api/log", {credentials: "same-origin"}).then((r) => r.json()).then((j) => {
      $("log").replaceChildren();
      for (const line of j.lines) addLog(line);
    });
  };
}

for (const op of ["manual", "scan", "search"])
  $("op-" + op).addEventListener("click", () => post("/api/operation", {operation: op}));
$("up").addEventListener("click", () => post("/api/step", {direction: 1}));
$("down").addEventListener("click", () => post("/api/step", {direction: -1}));
$("lockout").addEventListener("click", () => state && post("/api/lockout", {channel: state.channel}));
$("clear").addEventListener("click", () => post("/api/lockout", {clear: true}));
$("tuneform").addEventListener("submit", (ev) => {
  ev.preventDefault();
  const text = $("tunebox").value.trim().replace(",", ".");
  const value = Number(text);
  if (!text || !isFinite(value) || value <= 0) {
    showResult("Type a frequency in MHz, e.g. 146.52", true);
    return;
  }
  post("/api/tune", {frequency_hz: Math.round(value * 1e6)});
});
connect();
