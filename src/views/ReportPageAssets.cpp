// The style sheet and the script that the report page carries inline.
#include "views/ReportPageAssets.h"

namespace veldrun::picture {

// Holds the report page's look and behaviour as two raw strings. The script runs at once, so the
// elements it looks up must already be parsed. It first moves the summary rows out of the table
// into the list, and only then counts the rows and sets up sorting, filtering and the pictures, so
// those lines never enter the count, a sort or the filter. Sorting reorders the row elements
// themselves, while filtering only sets their hidden attribute, which the style turns into
// display:none; so a filter outlasts a sort and the other way round.
const std::string_view reportPageStyle = R"css(
body{font:14px/1.4 sans-serif;margin:1em;color:#1a1a1a;background:#fff}
h1{font-size:1.3em;margin:0 0 .5em}
.bar{margin:0 0 .5em}
#filter{font:inherit;padding:2px 6px;width:20em}
#shown{margin-left:1em;color:#555}
#maps,#maps thead,#maps tbody{display:block}
#maps thead{position:sticky;top:0;z-index:1}
#maps tr{display:grid;grid-template-columns:106px 11em 5.5em 12em 5em 5.5em repeat(8,6.2em) 3.5em 14em}
#maps tbody tr{content-visibility:auto;contain-intrinsic-size:auto 78px}
#maps tr[hidden]{display:none}
th,td{border:solid #ccc;border-width:0 1px 1px 0;padding:2px 6px;text-align:left}
td{overflow-wrap:anywhere}
th:first-child,td:first-child{border-left-width:1px}
thead th{background:#eee;border-top-width:1px;align-self:stretch}
th[data-sort]{cursor:pointer;user-select:none}
th[aria-sort=ascending]::after{content:" \25B2"}
th[aria-sort=descending]::after{content:" \25BC"}
td.n{text-align:right;font-variant-numeric:tabular-nums}
tr.error td{background:#fde2e2}
tr.file td{background:#f3f3f3}
#files{margin:0 0 .5em;padding-left:1.2em;color:#333}
#files:empty{display:none}
tr.error td.w{color:#8b0000;font-weight:bold}
img.pic{display:block;width:96px;height:72px;object-fit:contain;cursor:zoom-in;background:#fff}
#viewer{position:fixed;inset:0;z-index:2;background:rgba(0,0,0,.75);cursor:zoom-out}
#viewer{display:flex;align-items:center;justify-content:center}
#viewer[hidden]{display:none}
#viewer img{max-width:95vw;max-height:95vh;background:#fff}
)css";

// A second click on the same header reverses the order, and another header starts ascending. Equal
// keys keep their present order in both directions, and an empty numeric cell counts as lowest: 5,
// empty, 5 becomes empty, 5, 5 ascending and 5, 5, empty descending. The filter keeps each row's
// lower-case text after its first use, so a cell changed later would not be found. unpack stores
// the promise rather than the finished address, so a click while the scroll observer's unpacking
// still runs waits for that same work instead of starting another. Each object URL stays valid
// because the viewer reuses it.
const std::string_view reportPageScript = R"js(
"use strict";
(() => {
  const table = document.getElementById("maps");
  const body = table.tBodies[0];
  const heads = Array.from(table.tHead.rows[0].cells);
  const filter = document.getElementById("filter");
  const shown = document.getElementById("shown");
  const viewer = document.getElementById("viewer");
  const large = viewer.querySelector("img");
  // Each file's line, written among the rows as the files came, goes to the list above.
  const files = document.getElementById("files");
  for (const row of body.querySelectorAll("tr.summary")) {
    const line = document.createElement("li");
    if (row.title) line.title = row.title;
    line.append(...row.cells[0].childNodes);
    files.appendChild(line);
    row.remove();
  }
  // A file without maps has a row of its own; the count is of maps (and failed files).
  const isMap = (row) => !row.classList.contains("file");
  const total = Array.from(body.rows).filter(isMap).length;
  let sortedBy = -1;
  let descending = false;

  function showCount(visible) {
    shown.textContent = (visible === total ? "" : visible + " of ") + total + (total === 1 ? " map" : " maps");
  }

  function sortBy(head) {
    const column = head.cellIndex;
    const numeric = head.dataset.sort === "num";
    descending = sortedBy === column ? !descending : false;
    sortedBy = column;
    const rows = Array.from(body.rows);
    const keys = rows.map((row) => {
      const text = row.cells[column].textContent;
      if (!numeric) return text.toLowerCase();
      return text === "" ? -Infinity : Number(text);
    });
    const sign = descending ? -1 : 1;
    const order = rows.map((row, index) => index);
    order.sort((a, b) => (keys[a] < keys[b] ? -sign : keys[a] > keys[b] ? sign : a - b));
    // Rows move while the body is out of the page, so it is laid out once.
    const parent = body.parentNode;
    const next = body.nextSibling;
    parent.removeChild(body);
    for (const index of order) body.appendChild(rows[index]);
    parent.insertBefore(body, next);
    for (const other of heads) other.removeAttribute("aria-sort");
    head.setAttribute("aria-sort", descending ? "descending" : "ascending");
  }

  for (const head of heads) {
    if (!head.dataset.sort) continue;
    head.tabIndex = 0;
    head.addEventListener("click", () => sortBy(head));
    head.addEventListener("keydown", (event) => { if (event.key === "Enter") sortBy(head); });
  }

  const texts = new Map();
  filter.addEventListener("input", () => {
    const wanted = filter.value.trim().toLowerCase();
    let visible = 0;
    for (const row of body.rows) {
      let text = texts.get(row);
      if (text === undefined) {
        text = Array.from(row.cells, (cell) => cell.textContent).join("\n").toLowerCase();
        texts.set(row, text);
      }
      row.hidden = wanted !== "" && !text.includes(wanted);
      if (!row.hidden && isMap(row)) ++visible;
    }
    showCount(visible);
  });

  // The pictures are SVG documents packed with gzip as base64; one is unpacked once its row
  // comes into view, so that a page of thousands opens quickly.
  const unpacked = new WeakMap();
  function unpack(picture) {
    if (!unpacked.has(picture)) {
      unpacked.set(picture, (async () => {
        const packed = Uint8Array.from(atob(picture.dataset.svg), (c) => c.charCodeAt(0));
        const svg = new Blob([packed]).stream().pipeThrough(new DecompressionStream("gzip"));
        const blob = await new Response(svg, { headers: { "Content-Type": "image/svg+xml" } }).blob();
        picture.src = URL.createObjectURL(blob);
        return picture.src;
      })());
    }
    return unpacked.get(picture);
  }
  const pictures = new IntersectionObserver((entries) => {
    for (const entry of entries) {
      if (!entry.isIntersecting) continue;
      pictures.unobserve(entry.target);
      unpack(entry.target);
    }
  }, { rootMargin: "300px" });
  for (const picture of body.querySelectorAll("img.pic")) pictures.observe(picture);

  body.addEventListener("click", async (event) => {
    const picture = event.target.closest("img.pic");
    if (!picture) return;
    large.src = await unpack(picture);
    large.alt = picture.alt;
    viewer.hidden = false;
  });
  viewer.addEventListener("click", () => { viewer.hidden = true; });
  document.addEventListener("keydown", (event) => { if (event.key === "Escape") viewer.hidden = true; });
  showCount(total);
})();
)js";

}  // namespace veldrun::picture
