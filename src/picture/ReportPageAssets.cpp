// The style sheet and the script that the report page carries inline.
#include "picture/ReportPageAssets.h"

namespace veldrun::picture {

// Holds the look and the behaviour of the report page, tied to the markup by ids, classes and
// data-sort attributes that must stay the same on both sides. Both texts are put into the page
// unescaped, so neither may contain the closing tag of its own element. The script marks state
// with the hidden and aria-sort attributes, and the style turns these into hidden rows, sort
// arrows and the viewer. The viewer needs its own hidden rule, since its display:flex would
// otherwise override the attribute.
const std::string_view reportPageStyle = R"css(
body{font:14px/1.4 sans-serif;margin:1em;color:#1a1a1a;background:#fff}
h1{font-size:1.3em;margin:0 0 .5em}
.bar{margin:0 0 .5em}
#filter{font:inherit;padding:2px 6px;width:20em}
#shown{margin-left:1em;color:#555}
table{border-collapse:collapse}
th,td{border:1px solid #ccc;padding:2px 6px;text-align:left;vertical-align:middle}
thead th{background:#eee;position:sticky;top:0;z-index:1}
th[data-sort]{cursor:pointer;user-select:none}
th[aria-sort=ascending]::after{content:" \25B2"}
th[aria-sort=descending]::after{content:" \25BC"}
td.n{text-align:right;font-variant-numeric:tabular-nums}
tr[hidden]{display:none}
tr.error td{background:#fde2e2}
tr.error td.w{color:#8b0000;font-weight:bold}
img.pic{display:block;width:96px;height:72px;object-fit:contain;cursor:zoom-in;background:#fff}
#viewer{position:fixed;inset:0;z-index:2;background:rgba(0,0,0,.75);display:flex;align-items:center;justify-content:center;cursor:zoom-out}
#viewer[hidden]{display:none}
#viewer img{max-width:95vw;max-height:95vh;background:#fff}
)css";

// Sorting reads each key once, then moves the existing row elements, so hidden rows stay hidden
// and the filter's cached texts, keyed by element, remain valid. Empty numeric cells count as
// -Infinity. Ties keep their current order in both directions: keys 5, empty, 5 give rows 1, 0, 2
// ascending and 0, 2, 1 descending. A second click on the same heading reverses the order; another
// heading starts ascending. The row total is taken once at the start, so the count reads "3 of 10
// maps" while filtering and "10 maps" when all show.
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
  const total = body.rows.length;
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
    const sorted = document.createDocumentFragment();
    for (const index of order) sorted.appendChild(rows[index]);
    body.appendChild(sorted);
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
        text = row.textContent.toLowerCase();
        texts.set(row, text);
      }
      row.hidden = wanted !== "" && !text.includes(wanted);
      if (!row.hidden) ++visible;
    }
    showCount(visible);
  });

  body.addEventListener("click", (event) => {
    const picture = event.target.closest("img.pic");
    if (!picture) return;
    large.src = picture.src;
    large.alt = picture.alt;
    viewer.hidden = false;
  });
  viewer.addEventListener("click", () => { viewer.hidden = true; });
  document.addEventListener("keydown", (event) => { if (event.key === "Escape") viewer.hidden = true; });
  showCount(total);
})();
)js";

}  // namespace veldrun::picture
