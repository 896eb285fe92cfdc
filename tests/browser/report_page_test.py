#!/usr/bin/env python3
"""The report page in a headless Chromium: its rows, sorting on a click (numbers as numbers), the
filter, the large picture, a quiet console, and the time a page of 10,000 maps takes to open and sort.

Usage: report_page_test.py MAKE_REPORT_PAGE [VELDRUN_PROBE]
With the probe, also the page veldrun-probe --format html writes for the Freedoom WADs, when installed.
Exits 77 (skipped) when Chromium, its driver, Selenium or, with the probe, a Freedoom WAD is missing,
unless CI=true, where that fails.
Leaves report-page.png and report-page-freedoom.png (screenshots) in the working folder.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

SKIPPED = 77
BIG_PAGE_ROWS = 10000
BIG_PAGE_SECONDS = 2.0  # what the page is built for on an idle machine; the run prints its times
# The test fails only past a ceiling well above that: on a machine busy with a parallel suite
# the same page takes a little over 2 s, while the page before its row layout took 40 s.
BIG_PAGE_CEILING_SECONDS = 4 * BIG_PAGE_SECONDS


def unavailable(reason):
    if os.environ.get("CI") == "true":
        print(f"FAIL: {reason}")
        sys.exit(1)
    print(f"SKIP: {reason}")
    sys.exit(SKIPPED)


try:
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
    from selenium.webdriver.common.by import By
    from selenium.webdriver.common.keys import Keys
except ImportError:
    unavailable("python3-selenium is not installed")

CHROMIUM = shutil.which("chromium")
CHROMEDRIVER = shutil.which("chromedriver")
if not CHROMIUM or not CHROMEDRIVER:
    unavailable("chromium or chromium-driver is not installed")

failures = []


def check(condition, what):
    print(("ok   " if condition else "FAIL ") + what)
    if not condition:
        failures.append(what)


def start_browser():
    options = webdriver.ChromeOptions()
    options.binary_location = CHROMIUM
    for argument in ("--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
                     "--window-size=1400,900", "--hide-scrollbars"):
        options.add_argument(argument)
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    return webdriver.Chrome(service=Service(executable_path=CHROMEDRIVER), options=options)


def column(driver, index):
    """The texts of one column (0-based) of the visible rows, top to bottom."""
    return driver.execute_script(
        "return Array.from(document.querySelector('#maps').tBodies[0].rows)"
        ".filter((row) => !row.hidden).map((row) => row.cells[arguments[0]].textContent);", index)


def header(driver, label):
    for cell in driver.find_elements(By.CSS_SELECTOR, "#maps thead th"):
        if cell.text.strip().rstrip("▲▼").strip() == label:
            return cell
    raise AssertionError(f"no column {label}")


def console_messages(driver):
    return [entry for entry in driver.get_log("browser")]


def pictures_loaded(driver, count):
    """The natural widths of the first pictures, once they are 1024 or after 5 s: the script
    unpacks the pictures in view one by one."""
    loaded = []
    for _ in range(50):
        loaded = driver.execute_script(
            "return Array.from(document.querySelectorAll('#maps img.pic')).slice(0, arguments[0])"
            ".map((i) => i.complete && i.naturalWidth);", count)
        if loaded == [1024] * count:
            break
        time.sleep(0.1)
    return loaded


def screenshot(driver, name):
    driver.save_screenshot(name)
    print(f"screenshot: {name} in {os.getcwd()}")


def type_filter(driver, text):
    box = driver.find_element(By.ID, "filter")
    box.clear()
    if text:
        box.send_keys(text)
    else:  # clear() sends no input event
        box.send_keys("x", Keys.BACKSPACE)


def test_fixture_page(driver, page):
    driver.get("file://" + page)
    check(len(console_messages(driver)) == 0, "nothing in the console after loading")
    heads = [cell.text for cell in driver.find_elements(By.CSS_SELECTOR, "#maps thead tr th")]
    check(len(heads) == 16, f"16 columns in the header row: {heads}")
    files = [line.text for line in driver.find_elements(By.CSS_SELECTOR, "#files li")]
    check(files == ["alpha.wad: 2 maps, 18 kills, 7 secrets (kills at skill 4)", "broken.wad: error, not-a-wad",
                    "delta.wad: 2 maps, 18 kills, 4 secrets (kills at skill 4)"], f"a line per file: {files}")
    above = driver.execute_script("return document.getElementById('files').getBoundingClientRect().bottom"
                                  " <= document.getElementById('maps').getBoundingClientRect().top;")
    check(above, "the files' lines stand above the table")
    check(len(driver.find_elements(By.CSS_SELECTOR, "#maps tbody tr")) == 8, "8 rows in the body")
    check(driver.find_element(By.ID, "shown").text == "8 maps", "the count says 8 maps")
    errors = driver.find_elements(By.CSS_SELECTOR, "#maps tbody tr.error")
    check(len(errors) == 1 and "broken.wad" in errors[0].text, "the broken file is one error row")
    backgrounds = [driver.find_element(By.CSS_SELECTOR, selector).value_of_css_property("background-color")
                   for selector in ("#maps tbody tr.error td", "#maps tbody tr:not(.error) td")]
    check(backgrounds[0] != backgrounds[1], f"the error row looks different: {backgrounds}")
    title_cells = column(driver, 3)
    check('<b>Bold</b> & "quoted"' in title_cells, "markup in a title shows as text")

    monsters = 6  # Monsters S3
    header(driver, "Monsters S3").click()
    check(column(driver, monsters) == ["", "0", "2", "9", "10", "25", "100", "1000"],
          f"Monsters S3 sorts as numbers: {column(driver, monsters)}")
    check(header(driver, "Monsters S3").get_attribute("aria-sort") == "ascending", "the header shows ascending")
    header(driver, "Monsters S3").click()
    check(column(driver, monsters) == ["1000", "100", "25", "10", "9", "2", "0", ""],
          f"a second click sorts descending: {column(driver, monsters)}")
    header(driver, "HP S4").click()
    check(column(driver, 9) == ["", "0", "60", "500", "600", "720", "8000", "480000"],
          f"HP S4 sorts as numbers: {column(driver, 9)}")
    header(driver, "Map").click()
    check(column(driver, 2) == ["", "", "E1M1", "E1M2", "MAP01", "MAP01", "MAP02", "MAP07"],
          f"Map sorts as text: {column(driver, 2)}")
    check(header(driver, "Monsters S3").get_attribute("aria-sort") is None, "only the sorted column is marked")
    header(driver, "File").click()
    check(column(driver, 1) == ["alpha.wad", "alpha.wad", "beta.wad", "beta.wad", "broken.wad", "delta.wad",
                                "delta.wad", "gamma.wad"], f"File sorts as text: {column(driver, 1)}")

    type_filter(driver, "beta")
    check(column(driver, 2) == ["E1M1", "E1M2"], f"the filter 'beta' leaves beta.wad's maps: {column(driver, 2)}")
    check(driver.find_element(By.ID, "shown").text == "2 of 8 maps", "the count says 2 of 8")
    type_filter(driver, "NO EXIT")
    check(column(driver, 1) == ["beta.wad", "gamma.wad"], f"the filter ignores case: {column(driver, 1)}")
    type_filter(driver, "nothing like this")
    check(column(driver, 1) == [], "a filter that matches nothing hides every row")
    type_filter(driver, "")
    check(len(column(driver, 1)) == 8, "an empty filter shows every row")

    loaded = pictures_loaded(driver, 7)
    check(loaded == [1024] * 7, f"the 7 pictures in view unpack and load, 1024 wide: {loaded}")
    screenshot(driver, "report-page.png")

    viewer = driver.find_element(By.ID, "viewer")
    check(not viewer.is_displayed(), "the large picture is hidden at first")
    driver.find_elements(By.CSS_SELECTOR, "#maps img.pic")[0].click()
    check(viewer.is_displayed(), "a click on a picture opens it large")
    large = viewer.find_element(By.TAG_NAME, "img")
    check(large.size["width"] > 400, f"the large picture is large: {large.size}")
    driver.save_screenshot("report-page-large.png")
    driver.find_element(By.TAG_NAME, "body").send_keys(Keys.ESCAPE)
    check(not viewer.is_displayed(), "Escape closes it")
    driver.find_elements(By.CSS_SELECTOR, "#maps img.pic")[1].click()
    viewer.click()
    check(not viewer.is_displayed(), "a click on it closes it too")

    messages = console_messages(driver)
    check(len(messages) == 0, f"nothing in the console after using the page: {messages}")


def test_big_page(driver, page):
    size = os.path.getsize(page)
    # The machine is shared: the best of five tells what the page costs; all are printed.
    openings = []
    for _ in range(5):
        started = time.monotonic()
        driver.get("file://" + page)  # returns after the load event
        openings.append(time.monotonic() - started)
    opened = min(openings)
    load_event = driver.execute_script("return performance.getEntriesByType('navigation')[0].loadEventEnd;")
    rows = driver.execute_script("return document.querySelector('#maps').tBodies[0].rows.length;")
    check(rows == BIG_PAGE_ROWS, f"{BIG_PAGE_ROWS} rows in the big page")
    # Whether the rows' keys in one column never go the wrong way (equal keys may stand in any order).
    in_order = ("const rows = Array.from(document.querySelector('#maps').tBodies[0].rows);"
                "const key = (row) => { const text = row.cells[arguments[0]].textContent;"
                "  return arguments[1] ? Number(text) : text.toLowerCase(); };"
                "const keys = rows.map(key);"
                "return keys.every((k, i) => i === 0 || (arguments[2] ? keys[i - 1] <= k : keys[i - 1] >= k));")
    timings = []
    for label, index, numeric, ascending in (("Monsters S3", 6, True, True), ("Monsters S3", 6, True, False),
                                             ("Title", 3, False, True)):
        # The click's handler and the layout after it, measured in the page.
        timings.append(driver.execute_script(
            "const head = arguments[0]; const start = performance.now(); head.click();"
            "document.body.getBoundingClientRect(); void document.body.offsetHeight;"
            "return performance.now() - start;", header(driver, label)) / 1000)
        ordered = driver.execute_script(in_order, index, numeric, ascending)
        check(ordered, f"the big page is sorted by {label}, {'ascending' if ascending else 'descending'}")
    filtered = driver.execute_script(
        "const box = document.getElementById('filter'); const start = performance.now();"
        "box.value = 'level 99'; box.dispatchEvent(new Event('input'));"
        "void document.body.offsetHeight; const took = performance.now() - start;"
        "const shown = Array.from(document.querySelector('#maps').tBodies[0].rows).filter((r) => !r.hidden);"
        "return [took, shown.length, shown.every((r) => r.cells[3].textContent.startsWith('Level 99'))];")
    # Titles are "Level " and i * 31 % 997: 99 and 990 to 996 match, each for about ten rows of 10,000.
    check(filtered[2] and 0 < filtered[1] < BIG_PAGE_ROWS, f"the filter leaves {filtered[1]} rows, all of level 99...")
    timings.append(filtered[0] / 1000)
    print(f"big page: {rows} rows, {size / 1e6:.1f} MB; opened in {opened:.2f} s at best of "
          f"{', '.join(f'{t:.2f}' for t in openings)} s (load event at {load_event / 1000:.2f} s); "
          f"sorted by Monsters S3 in {timings[0]:.2f} s, "
          f"again (descending) in {timings[1]:.2f} s, by Title in {timings[2]:.2f} s; filtered in {timings[3]:.2f} s")
    if opened >= BIG_PAGE_SECONDS or max(timings) >= BIG_PAGE_SECONDS:
        print(f"NOTE: the big page took longer than {BIG_PAGE_SECONDS} s on this run")
    check(opened < BIG_PAGE_CEILING_SECONDS, f"the big page opens in under {BIG_PAGE_CEILING_SECONDS} s")
    check(max(timings) < BIG_PAGE_CEILING_SECONDS,
          f"the big page sorts and filters in under {BIG_PAGE_CEILING_SECONDS} s")
    check(len(console_messages(driver)) == 0, "nothing in the console on the big page")


FREEDOOM = [os.path.join("/usr/share/games/doom", name) for name in ("freedoom1.wad", "freedoom2.wad", "freedm.wad")]


def test_probe_page(driver, probe, page):
    """False when the Freedoom WADs are not all installed and the page was not checked."""
    wads = [path for path in FREEDOOM if os.path.exists(path)]
    if len(wads) != len(FREEDOOM):
        return False
    with open(page, "wb") as out:
        subprocess.run([probe, "--format", "html"] + wads, stdout=out, check=True)
    driver.get("file://" + page)
    rows = driver.execute_script("return document.querySelector('#maps').tBodies[0].rows.length;")
    expected = {"freedoom1.wad": 36, "freedoom2.wad": 32, "freedm.wad": 32}
    check(rows == sum(expected[os.path.basename(path)] for path in wads), f"a row per map of {len(wads)} WADs: {rows}")
    header(driver, "Monsters S4").click()
    header(driver, "Monsters S4").click()  # the most monsters first
    loaded = pictures_loaded(driver, 6)
    check(loaded == [1024] * 6, f"the pictures in view load: {loaded}")
    screenshot(driver, "report-page-freedoom.png")
    check(len(console_messages(driver)) == 0, "nothing in the console on the probe's page")
    return True


def main():
    if len(sys.argv) not in (2, 3):
        print(__doc__)
        return 2
    make_page = sys.argv[1]
    probe = sys.argv[2] if len(sys.argv) == 3 else None
    with tempfile.TemporaryDirectory() as folder:
        fixture = os.path.join(folder, "fixture.html")
        big = os.path.join(folder, "big.html")
        subprocess.run([make_page, "fixture", fixture], check=True)
        subprocess.run([make_page, "many", str(BIG_PAGE_ROWS), big], check=True)
        driver = start_browser()
        freedoom_checked = True
        try:
            test_fixture_page(driver, fixture)
            test_big_page(driver, big)
            if probe:
                freedoom_checked = test_probe_page(driver, probe, os.path.join(folder, "freedoom.html"))
        finally:
            driver.quit()
    if failures:
        print(f"{len(failures)} checks failed")
        return 1
    if not freedoom_checked:
        unavailable("the Freedoom WADs (Debian packages freedoom and freedm) are not all installed: "
                    "the probe's page was not checked")
    print("all checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
