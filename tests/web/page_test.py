#!/usr/bin/python3
"""The conversion page in a headless Chromium, opened from file:// with the network off, held
against the command line: every table cell and every downloaded byte must be what the native
dialgp gives for the same list and options.

  /usr/bin/python3 page_test.py --page build/web/index.html --dialgp build/dialgp \
      --data data --screenshots build/web

Needs Debian's chromium, chromium-driver and python3-selenium (tools/setup installs them).
"""
import argparse
import base64
import csv
import io
import json
import os
import random
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

from selenium import webdriver
from selenium.common.exceptions import TimeoutException
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import Select, WebDriverWait

ARGS = None  # the command line's --page, --dialgp, --data and --screenshots

CHROMIUM = '/usr/bin/chromium'
CHROMEDRIVER = '/usr/bin/chromedriver'

# The controls the page promises, each with a label.
CONTROLS = ['direction', 'datum', 'chain', 'pair1', 'pair2', 'near', 'asf', 'input', 'file',
            'convert', 'download-csv', 'download-gpx', 'download-geojson', 'download-kml']

# The README's spots on chain 8000, its two "twins" (the Black Sea spot has two crossings within
# reception; the Pripyat mark's lines cross at 8 degrees) and a row that does not read.
SHOWCASE = ('td1,td2,name,comment\n'
            '14627.58,28826.24,Kupol wreck,lies east-west\n'
            '14677.72,28506.40,Bank 12,\n'
            '14702.35,28611.90,Stone heap,"rough, snags nets"\n'
            '16409.09,28236.22,Black Sea spot,logged at 44 N 38 E\n'
            '15211.85,25552.90,Pripyat mark,\n'
            '14702.3x,28611.90,Smudged entry,reading copied badly\n')


# ---- the native program ---------------------------------------------------------------------

def native(command, text, options, fmt='csv'):
    """dialgp COMMAND on `text` as standard input, in the data folder: (stdout, stderr, status)."""
    result = subprocess.run([ARGS.dialgp, command, *options, '--format', fmt, '-'],
                            input=text.encode('utf-8'), cwd=ARGS.data, capture_output=True,
                            timeout=300, check=False)
    return result.stdout.decode('utf-8'), result.stderr.decode('utf-8'), result.returncode


def native_table(command, text, options, delimiter=','):
    out, _, _ = native(command, text, options + ['--quiet'])
    return list(csv.reader(io.StringIO(out, newline=''), delimiter=delimiter))


def native_notes(command, text, options):
    """The row notes of native standard error, named as the page names its list."""
    _, err, _ = native(command, text, options)
    notes = []
    for line in err.splitlines():
        if line.startswith('dialgp: stdin:'):
            notes.append(in_page_words('list:' + line[len('dialgp: stdin:'):]))
    return notes


# The command line's options in a message, and the page's controls that stand for them there.
PAGE_WORDS = [
    ('--near LAT,LON', 'Solver start near'),
    ('--near', 'Solver start near'),
    ('--pairs', 'Pair 1 and Pair 2'),
    ('--asf', 'ASF offsets'),
    ('--chain GRI', 'a Chain'),
    ('--chain', 'Chain'),
    ('--datum', 'Datum'),
    ('; name them with --columns for a file without a header',
     '; a list without a header begins with its first row of numbers'),
]


def in_page_words(message):
    """A native message as the page says it: its options named by the page's controls."""
    for option, control in PAGE_WORDS:
        message = message.replace(option, control)
    return message


def native_options(chain, pairs, datum='wgs84', near='', asf=''):
    options = ['--datum', datum, '--chain', chain, '--pairs', pairs]
    if near:
        options += ['--near', near]
    if asf:
        options += ['--asf', asf]
    return options


def positions(count, seed):
    """`count` positions across chain 8000's coverage, 50-60 N, 28-45 E, as a CSV list."""
    rng = random.Random(seed)
    lines = ['lat,lon,name']
    for i in range(count):
        lines.append('%.5f,%.5f,spot %d' % (rng.uniform(50, 60), rng.uniform(28, 45), i + 1))
    return '\n'.join(lines) + '\n'


def readings_of(position_list, options):
    """The native readings of a list of positions, as a td1,td2,name list to fix."""
    rows = native_table('readings', position_list, options)
    head = rows[0]
    td1, td2, name = head.index('td1'), head.index('td2'), head.index('name')
    out = io.StringIO(newline='')
    writer = csv.writer(out, lineterminator='\n')
    writer.writerow(['td1', 'td2', 'name'])
    for row in rows[1:]:
        writer.writerow([row[td1], row[td2], row[name]])
    return out.getvalue()


# ---- the browser ----------------------------------------------------------------------------

def start_browser(profile):
    options = webdriver.ChromeOptions()
    options.binary_location = CHROMIUM
    for flag in ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
                 '--disable-background-networking', '--disable-component-update',
                 '--disable-sync', '--user-data-dir=' + profile, '--window-size=1280,900']:
        options.add_argument(flag)
    if os.geteuid() == 0:
        options.add_argument('--no-sandbox')
    options.set_capability('goog:loggingPrefs', {'browser': 'ALL', 'performance': 'ALL'})
    driver = webdriver.Chrome(service=Service(CHROMEDRIVER), options=options)
    driver.set_script_timeout(300)
    # The network off: the page must need nothing but its own file.
    driver.execute_cdp_cmd('Network.enable', {})
    driver.execute_cdp_cmd('Network.emulateNetworkConditions', {
        'offline': True, 'latency': 0, 'downloadThroughput': 0, 'uploadThroughput': 0})
    return driver


# Test-only hooks put into the page from here: each download's Blob is kept instead of saved.
CAPTURE_DOWNLOADS = """
window.__downloads = [];
var blobs = new Map();
var create = URL.createObjectURL;
URL.createObjectURL = function (blob) {
  var url = create.call(URL, blob);
  blobs.set(url, blob);
  return url;
};
HTMLAnchorElement.prototype.click = function () {
  window.__downloads.push({name: this.download, blob: blobs.get(this.href)});
};
"""

# The next captured download as {name, type, base64}, for the async script's callback.
TAKE_DOWNLOAD = """
var done = arguments[arguments.length - 1];
var saved = window.__downloads.shift();
var reader = new FileReader();
reader.onload = function () {
  var base64 = String(reader.result).split(',')[1] || '';
  done({name: saved.name, type: saved.blob.type, base64: base64});
};
reader.readAsDataURL(saved.blob);
"""

# The results table as text: the header row's cells, then each body row's.
# The table as a reader scrolling through it sees it: the header row, then each row as it is
# drawn when the table's window comes to it, by its number.
READ_TABLE = """
var table = document.getElementById('results');
var wrap = table.parentNode;
var cellsOf = function (tr) {
  return Array.from(tr.cells, function (cell) { return cell.textContent; });
};
var rows = table.tHead ? [cellsOf(table.tHead.rows[0])] : [];
var seen = 0;
for (var top = 0; ; top += Math.max(1, wrap.clientHeight)) {
  wrap.scrollTop = top;
  window.dialgpPage.showRows();
  table.querySelectorAll('tbody tr[data-row]').forEach(function (tr) {
    var number = Number(tr.getAttribute('data-row'));
    if (rows[number] === undefined) { rows[number] = cellsOf(tr); seen += 1; }
  });
  if (wrap.scrollTop + wrap.clientHeight >= wrap.scrollHeight || top > wrap.scrollHeight) break;
}
wrap.scrollTop = 0;
window.dialgpPage.showRows();
for (var i = 0; i < rows.length; i++) if (rows[i] === undefined) rows[i] = ['(row never drawn)'];
return rows;
"""


# What a control is called to a screen reader: its <label>, or a button's own text or
# aria-label.
NAME_OF_CONTROL = """
var control = document.getElementById(arguments[0]);
var names = Array.from(control.labels || [], function (l) { return l.textContent.trim(); });
if (control.tagName === 'BUTTON') {
  names.push(control.getAttribute('aria-label') || control.textContent.trim());
}
return names.filter(Boolean).join(' / ');
"""


class PageTest(unittest.TestCase):
    driver = None
    profile = None
    console = []  # every console entry of every test so far

    @classmethod
    def setUpClass(cls):
        cls.profile = tempfile.mkdtemp(prefix='dialgp-page-test-')
        cls.driver = start_browser(cls.profile)

    @classmethod
    def tearDownClass(cls):
        if cls.driver is not None:
            cls.driver.quit()
        shutil.rmtree(cls.profile, ignore_errors=True)

    def tearDown(self):
        entries = self.driver.get_log('browser')
        PageTest.console.extend(entries)
        problems = [e for e in entries if e['level'] in ('SEVERE', 'WARNING')]
        self.assertEqual(problems, [], 'the console had errors or warnings')

    # ---- driving the page --------------------------------------------------------------

    def load(self, width=1280):
        self.set_width(width)
        self.driver.get('file://' + os.path.abspath(ARGS.page))
        WebDriverWait(self.driver, 60).until(lambda d: d.execute_script(
            'return window.dialgpPage && (window.dialgpPage.ready || window.dialgpPage.failed)'))
        self.assertTrue(self.driver.execute_script('return window.dialgpPage.ready'),
                        'the converter did not start: ' + self.message())
        self.driver.execute_script(CAPTURE_DOWNLOADS)

    def set_width(self, width):
        self.driver.execute_cdp_cmd('Emulation.setDeviceMetricsOverride', {
            'width': width, 'height': 900, 'deviceScaleFactor': 1, 'mobile': width < 600})

    def element(self, element_id):
        return self.driver.find_element(By.ID, element_id)

    def set_text(self, element_id, text):
        """Types a short text into a field, as a user would."""
        field = self.element(element_id)
        field.clear()
        if text:
            field.send_keys(text)

    def fill(self, direction, text, chain='8000', pairs='W,X', datum='wgs84', near='', asf='',
             to_chain='', to_pairs=''):
        Select(self.element('direction')).select_by_value(direction)
        Select(self.element('datum')).select_by_value(datum)
        Select(self.element('chain')).select_by_value(chain)
        pair1, pair2 = pairs.split(',')
        Select(self.element('pair1')).select_by_value(pair1)
        Select(self.element('pair2')).select_by_value(pair2)
        if direction != 'readings':
            self.set_text('near', near)
        if direction == 'retd':
            Select(self.element('to-chain')).select_by_value(to_chain)
            to_pair1, to_pair2 = to_pairs.split(',') if to_pairs else ('', '')
            Select(self.element('to-pair1')).select_by_value(to_pair1)
            Select(self.element('to-pair2')).select_by_value(to_pair2)
        self.set_text('asf', asf)
        # A long list is put in whole; typing it would take minutes.
        self.driver.execute_script(
            'var f = document.getElementById("input"); f.value = arguments[0];'
            'f.dispatchEvent(new Event("input", {bubbles: true}));', text)

    def convert(self, timeout=300):
        runs = self.driver.execute_script('return window.dialgpPage.runs')
        self.element('convert').click()
        WebDriverWait(self.driver, timeout).until(lambda d: d.execute_script(
            'return window.dialgpPage.runs') > runs)

    def table(self):
        return self.driver.execute_script(READ_TABLE)

    def message(self):
        return self.driver.execute_script(
            'var m = document.getElementById("message"); return m ? m.textContent : "";')

    def row_classes(self):
        return self.driver.execute_script(
            'return Array.from(document.querySelectorAll("#results tbody tr[data-row]"),'
            ' function (tr) { return tr.className; });')

    def download(self, fmt):
        self.element('download-' + fmt).click()
        try:
            WebDriverWait(self.driver, 300).until(lambda d: d.execute_script(
                'return window.__downloads.length') > 0)
        except TimeoutException:
            self.fail('no %s download; the page says: %s' % (fmt, self.message()))
        saved = self.driver.execute_async_script(TAKE_DOWNLOAD)
        return saved['name'], saved['type'], base64.b64decode(saved['base64'])

    def assert_table_is(self, expected):
        shown = self.table()
        self.assertEqual(shown[0], expected[0], 'the header row')
        for line, (got, want) in enumerate(zip(shown[1:], expected[1:]), start=2):
            self.assertEqual(got, want, 'the row of line %d' % line)
        self.assertEqual(len(shown), len(expected), 'the rows of the table')

    def assert_page_not_blank(self):
        """The form is still there and usable, and a message says what went wrong."""
        for control in ('direction', 'chain', 'input', 'convert'):
            self.assertTrue(self.element(control).is_displayed(), control + ' is not shown')
        self.assertTrue(self.element('message').is_displayed(), '#message is not shown')
        self.assertNotEqual(self.message().strip(), '')

    # ---- the cases ---------------------------------------------------------------------

    def test_1_fifty_spots_both_directions(self):
        """Every cell of fifty spots, positions to readings and back, as the command line's."""
        spots = positions(50, seed=8000)
        cases = [  # datum, pairs, ASF offsets, start of the fix solver
            ('wgs84', 'W,X', '', '55,36'),
            ('wgs72', 'X,Y', '0.52,-0.31', '56 N,35 E'),
            ('wgs84', 'W,Z', '-1.5,2.25', '54.5,40'),
        ]
        self.load()
        for datum, pairs, asf, near in cases:
            with self.subTest(datum=datum, pairs=pairs, asf=asf):
                options = native_options('8000', pairs, datum, asf=asf)
                self.fill('readings', spots, pairs=pairs, datum=datum, asf=asf)
                self.convert()
                self.assert_table_is(native_table('readings', spots, options))

                readings = readings_of(spots, options)
                options = native_options('8000', pairs, datum, near=near, asf=asf)
                self.fill('fix', readings, pairs=pairs, datum=datum, near=near, asf=asf)
                self.convert()
                self.assert_table_is(native_table('fix', readings, options))
                caption = self.driver.execute_script(
                    'return document.querySelector("#results caption").textContent')
                for stated in ('8000', pairs.split(',')[0], pairs.split(',')[1],
                               {'wgs84': 'WGS 84', 'wgs72': 'WGS 72'}[datum], asf or 'no ASF',
                               near):
                    self.assertIn(stated, caption)

    def test_2_bad_rows_and_lists(self):
        """A bad row shows its message in its row; a list or chain that cannot be used, #message."""
        self.load()
        rows = ('td1,td2,name,gri\n'
                '14627.58,28826.24,good,\n'
                'abc,28826.24,not a number,\n'
                ',28826.24,empty reading,\n'
                '14627.58,28826.24,unknown chain,9999\n'
                '14627.58,28826.24,another chain,7950\n')
        options = native_options('8000', 'W,X', near='55,36')
        self.fill('fix', rows, near='55,36')
        self.convert()
        expected = native_table('fix', rows, options)
        self.assert_table_is(expected)
        status_at = expected[0].index('status')
        message_at = expected[0].index('message')
        classes = self.row_classes()
        for i, row in enumerate(expected[1:]):
            with self.subTest(row=row[2]):
                if row[status_at] in ('fix', 'ok'):
                    continue
                self.assertNotEqual(row[message_at], '')
                self.assertIn('status-' + row[status_at], classes[i].split())
                cell = self.driver.find_element(
                    By.CSS_SELECTOR, '#results tbody tr[data-row="%d"] td:nth-child(%d)' %
                    (i + 1, message_at + 1))
                self.assertTrue(cell.is_displayed(), "the row's message is not shown")
        shown = self.message()
        for note in native_notes('fix', rows, options):
            self.assertIn(note, shown)

        # Lists the page cannot convert whole, each with what #message must hold: the native
        # run's own words for it.
        unclosed = ('td1,td2,name\n14627.58,28826.24,first\n'
                    '14677.72,28506.40,"no closing quote\n14702.35,28611.90,after\n')
        positions_as_readings = 'lat,lon\n55.5,37.25\n'
        cases = [  # what, direction, list, chain put into the page, pairs
            ('an unclosed quote', 'fix', unclosed, '8000', 'W,X'),
            ('a list without lat and lon', 'readings', 'td1,td2\n14627.58,28826.24\n', '8000',
             'W,X'),
            ('a list without td1 and td2', 'fix', positions_as_readings, '8000', 'W,X'),
            ('a chain the file lacks', 'fix', rows, '9999', 'W,X'),
            ('a secondary the chain lacks', 'fix', rows, '7950', 'Y,Z'),
            ('one secondary for both pairs', 'readings', 'lat,lon\n55.5,37.25\n', '8000',
             'W,W'),
        ]
        for what, direction, text, chain, pairs in cases:
            with self.subTest(what):
                self.load()
                self.fill(direction, text)
                # Choices the form does not offer, as a stale form might send them.
                self.driver.execute_script(
                    'function put(id, value) { var s = document.getElementById(id);'
                    ' var o = document.createElement("option"); o.value = o.textContent = value;'
                    ' s.appendChild(o); s.value = value; }'
                    'put("chain", arguments[0]); put("pair1", arguments[1]);'
                    'put("pair2", arguments[2]);', chain, *pairs.split(','))
                self.convert()
                options = native_options(chain, pairs, near='')
                _, err, status = native(direction, text, options)
                self.assertNotEqual(status, 0)
                self.assert_page_not_blank()
                shown = self.message()
                for line in err.splitlines():
                    if line.startswith("Try 'dialgp --help'"):
                        continue  # the command line's hint, which the page has no use for
                    said = in_page_words(line[len('dialgp: '):].replace('stdin:', 'list:'))
                    self.assertIn(said, shown)
                    self.assertNotIn('--', shown)
                if status == 2:
                    self.assertFalse(self.element('results').is_displayed(),
                                     'the results of a list that cannot be converted')
                else:
                    self.assert_table_is(native_table(direction, text, options))
        # After all that, a good list converts as before.
        self.fill('fix', rows, near='55,36')
        self.convert()
        self.assert_table_is(expected)

    def test_3_ambiguous_fix(self):
        """A fix without a start whose lines cross twice: ambiguous, with the other crossing."""
        self.load()
        twins = ('td1,td2,name\n16409.09,28236.22,Black Sea spot\n'
                 '15211.85,25552.90,Pripyat mark\n')
        self.fill('fix', twins)
        self.convert()
        expected = native_table('fix', twins, native_options('8000', 'W,X'))
        self.assert_table_is(expected)
        head = expected[0]
        black_sea = self.table()[1]
        self.assertEqual(black_sea[head.index('status')], 'ambiguous')
        self.assertNotEqual(black_sea[head.index('alt_lat')], '')
        self.assertNotEqual(black_sea[head.index('alt_lon')], '')
        self.assertIn('status-ambiguous', self.row_classes()[0].split())
        # The Pripyat mark's poor geometry is a converted row with a message: it stands out.
        self.assertIn('has-message', self.row_classes()[1].split())
        self.assertTrue(self.driver.execute_script(
            'return document.querySelector("#plot svg") !== null'), 'no plot')

    def test_3_pasted_lists(self):
        """Cells pasted from a spreadsheet and a logbook's lines: the command line's table,
        and notes that name the list's own lines."""
        options = native_options('8000', 'W,X', near='55,36')
        tabs = ('td1\ttd2\tname\n14627,58\t28826,24\tKupol wreck\n'
                '14677,72\tx\tBank 12\n')
        self.load()
        self.fill('fix', tabs, near='55,36')
        self.convert()
        self.assert_table_is(native_table('fix', tabs, options, delimiter='\t'))
        self.assertIn('list:3: td2', self.message())
        self.assertEqual(self.table()[1][3], '55,4999912')
        logbook = '14627.58 28826.24 Kupol wreck\n\n14677.72 abc Bank 12\n'
        self.fill('fix', logbook, near='55,36')
        self.convert()
        self.assertIn('list:3: td2', self.message())

    def test_3b_any_shipped_chain(self):
        """'Any shipped chain' is --chain auto: every cell as the command line's, each row's
        chain in its columns, no pairs to choose; positions still take a chain of their own."""
        self.load()
        readings = readings_of(positions(20, seed=7950), native_options('8000', 'X,Y'))
        Select(self.element('direction')).select_by_value('fix')
        Select(self.element('datum')).select_by_value('wgs84')
        Select(self.element('chain')).select_by_value('auto')
        self.assertFalse(self.element('pair1').is_enabled())
        self.assertFalse(self.element('pair2').is_enabled())
        self.set_text('near', '55,36')
        self.driver.execute_script(
            'var f = document.getElementById("input"); f.value = arguments[0];'
            'f.dispatchEvent(new Event("input", {bubbles: true}));', readings)
        self.convert()
        expected = native_table('fix', readings,
                                ['--datum', 'wgs84', '--chain', 'auto', '--near', '55,36'])
        self.assert_table_is(expected)
        head = expected[0]
        fixed = [row for row in expected[1:] if row[head.index('status')] == 'fix']
        self.assertGreater(len(fixed), 0)
        for row in fixed:
            self.assertEqual([row[head.index(c)] for c in ('gri', 'pair1', 'pair2')],
                             ['8000', 'X', 'Y'])
        caption = self.driver.execute_script(
            'return document.querySelector("#results caption").textContent')
        self.assertIn('any shipped chain', caption)
        Select(self.element('direction')).select_by_value('readings')
        self.assertNotEqual(Select(self.element('chain')).first_selected_option
                            .get_attribute('value'), 'auto')
        self.assertTrue(self.element('pair1').is_enabled())

    def test_3c_readings_of_other_pairs(self):
        """The third direction is dialgp retd: every cell as the command line's, on the pairs
        and chain chosen in To chain and its pairs, or on each row's own."""
        self.load()
        readings = readings_of(positions(20, seed=9960), native_options('8000', 'W,X'))
        self.assertTrue(all(not self.element(f).is_displayed()
                            for f in ('to-chain', 'to-pair1', 'to-pair2')))
        cases = [  # To chain, its pairs, the native options they stand for
            ('8000', 'Y,Z', ['--to-chain', '8000', '--to-pairs', 'Y,Z']),
            ('', '', []),
            ('7950', '', ['--to-chain', '7950']),  # beyond reception: status outside
        ]
        for to_chain, to_pairs, target in cases:
            with self.subTest(to_chain=to_chain, to_pairs=to_pairs):
                self.fill('retd', readings, near='55,36', to_chain=to_chain, to_pairs=to_pairs)
                for control in ('to-chain', 'to-pair1', 'to-pair2'):
                    self.assertTrue(self.element(control).is_displayed())
                    self.assertNotEqual(self.driver.execute_script(NAME_OF_CONTROL, control),
                                        '', control + ' has no label')
                self.convert()
                options = native_options('8000', 'W,X', near='55,36') + target
                self.assert_table_is(native_table('retd', readings, options))
                self.assertEqual(self.driver.execute_script(
                    'return Array.from(document.querySelectorAll("#message li"),'
                    ' function (li) { return li.textContent; })'),
                    native_notes('retd', readings, options)[:12])
                caption = self.driver.execute_script(
                    'return document.querySelector("#results caption").textContent')
                self.assertIn('read on ' + ('chain ' + to_chain if to_chain
                                            else "each row's own chain"), caption)
        Select(self.element('direction')).select_by_value('readings')
        self.assertFalse(self.element('to-chain').is_displayed())

    def test_4_downloads(self):
        """CSV, GPX, GeoJSON and KML downloads hold the command line's bytes for the same list."""
        fix_options = native_options('8000', 'W,X', near='55,36')
        spots = positions(12, seed=4)
        cases = [  # direction, list, options given the page, native options
            ('fix', SHOWCASE, {'near': '55,36'}, fix_options),
            ('fix', SHOWCASE, {}, native_options('8000', 'W,X')),
            ('readings', spots, {'pairs': 'Y,Z', 'datum': 'wgs72', 'asf': '0.3,-0.2'},
             native_options('8000', 'Y,Z', 'wgs72', asf='0.3,-0.2')),
            ('retd', SHOWCASE, {'near': '55,36', 'to_chain': '8000', 'to_pairs': 'X,Z'},
             fix_options + ['--to-chain', '8000', '--to-pairs', 'X,Z']),
        ]
        types = {'csv': 'text/csv', 'gpx': 'application/gpx+xml',
                 'geojson': 'application/geo+json',
                 'kml': 'application/vnd.google-earth.kml+xml'}
        self.load()
        for direction, text, form, options in cases:
            self.fill(direction, text, **form)
            for fmt in ('csv', 'gpx', 'geojson', 'kml'):
                with self.subTest(direction=direction, form=form, format=fmt):
                    name, media, body = self.download(fmt)
                    result = subprocess.run(
                        [ARGS.dialgp, direction, *options, '--quiet', '--format', fmt, '-'],
                        input=text.encode('utf-8'), cwd=ARGS.data, capture_output=True,
                        check=False)
                    self.assertEqual(body, result.stdout)
                    self.assertEqual(name, 'dialgp-%s.%s' % (direction, fmt))
                    self.assertTrue(media.startswith(types[fmt]), media)

    def test_5_no_console_errors(self):
        """The controls not used above, by keyboard and file; no console error in any test, no
        request to the network."""
        self.load()
        # The datum refills the chains, the chain its pairs (by default its first two).
        # A datum whose file has no chains (as `dialgp chains` finds) leaves none to choose,
        # and #message says so.
        Select(self.element('datum')).select_by_value('nad')
        chains = subprocess.run([ARGS.dialgp, 'chains', '--datum', 'nad'], cwd=ARGS.data,
                                capture_output=True, text=True, check=False)
        if chains.stdout == '':
            self.assertEqual(Select(self.element('chain')).options, [])
            self.assertIn('error', self.element('message').get_attribute('class'))
            self.assertNotEqual(self.message(), '')
        for datum in ('wgs72', 'wgs84'):
            Select(self.element('datum')).select_by_value(datum)
        Select(self.element('chain')).select_by_value('8000')
        self.assertEqual(Select(self.element('pair1')).first_selected_option.text, 'W')
        self.assertEqual(Select(self.element('pair2')).first_selected_option.text, 'X')
        self.assertEqual([o.text for o in Select(self.element('pair1')).options],
                         ['W', 'X', 'Y', 'Z'])

        # A list read from a file, converted with Ctrl+Enter in the list.
        with tempfile.NamedTemporaryFile('w', suffix='.csv', delete=False,
                                         encoding='utf-8') as list_file:
            list_file.write(SHOWCASE)
        try:
            self.element('file').send_keys(list_file.name)
            WebDriverWait(self.driver, 30).until(lambda d: self.element(
                'input').get_attribute('value') == SHOWCASE)
        finally:
            os.unlink(list_file.name)
        self.set_text('near', '55,36')
        runs = self.driver.execute_script('return window.dialgpPage.runs')
        self.element('input').send_keys(Keys.CONTROL, Keys.ENTER)
        WebDriverWait(self.driver, 60).until(lambda d: d.execute_script(
            'return window.dialgpPage.runs') > runs)
        self.assert_table_is(native_table('fix', SHOWCASE,
                                          native_options('8000', 'W,X', near='55,36')))

        # Spots as a logbook keeps them: "TD1 TD2 name" lines, the same rows as the CSV.
        logbook = '14627.58 28826.24 Kupol wreck\n14677.72   28506.40 Bank 12\n'
        as_csv = 'td1,td2,name\n14627.58,28826.24,Kupol wreck\n14677.72,28506.40,Bank 12\n'
        self.fill('fix', logbook, near='55,36')
        self.convert()
        self.assert_table_is(native_table('fix', as_csv,
                                          native_options('8000', 'W,X', near='55,36')))

        # Every control by keyboard: each takes the focus in turn with Tab.
        self.driver.execute_script('document.activeElement.blur(); window.scrollTo(0, 0);')
        reached = set()
        keyboard = ActionChains(self.driver)
        for _ in range(40):
            keyboard.send_keys(Keys.TAB).perform()
            reached.add(self.driver.execute_script('return document.activeElement.id'))
        self.assertEqual(set(CONTROLS) - reached, set(), 'controls Tab does not reach')

        # Whatever the earlier tests did: nothing went to the console as a problem, and
        # nothing was asked of the network.
        PageTest.console.extend(self.driver.get_log('browser'))
        problems = [e for e in PageTest.console if e['level'] in ('SEVERE', 'WARNING')]
        self.assertEqual(problems, [])
        # (The browser's own new tab, before the page, asks for chrome:// resources.)
        page = 'file://' + os.path.abspath(ARGS.page)
        asked = set()
        for entry in self.driver.get_log('performance'):
            event = json.loads(entry['message'])['message']
            if (event['method'] == 'Network.requestWillBeSent' and
                    event['params'].get('documentURL', '').startswith(page)):
                asked.add(event['params']['request']['url'].split(':', 1)[0])
        self.assertIn('file', asked, 'the page itself is not among the requests looked at')
        self.assertLessEqual(asked, {'file', 'data', 'blob'})

    def test_6_speed_of_ten_thousand_rows(self):
        """10,000 fixes in the page, cell for cell the native program's, with both times
        reported (the native one on one thread, as the page converts), and the page file's
        size within 2 MB."""
        size = os.path.getsize(ARGS.page)
        print('\npage file: %d bytes (%.2f MB)' % (size, size / 1e6), file=sys.stderr)
        self.assertLessEqual(size, 2 * 1024 * 1024)

        spots = positions(10000, seed=10000)
        near_options = native_options('8000', 'W,X', near='55,36')
        readings = readings_of(spots, native_options('8000', 'W,X'))
        native_seconds = []
        for _ in range(3):
            started = time.perf_counter()
            out, _, _ = native('fix', readings, near_options + ['--quiet', '--jobs', '1'])
            native_seconds.append(time.perf_counter() - started)
        native_ms = min(native_seconds) * 1000

        self.load()
        self.fill('fix', readings, near='55,36')
        page_ms = []
        for _ in range(3):
            self.convert()
            page_ms.append(self.driver.execute_script('return window.dialgpPage.lastConvertMs'))
        show_ms = self.driver.execute_script('return window.dialgpPage.lastShowMs')
        ratio = min(page_ms) / native_ms
        print('10,000 fixes: page %.0f ms (runs %s; table and plot shown in %.0f ms more), '
              'native %.0f ms (runs %s), ratio %.2f' % (
                  min(page_ms), ', '.join('%.0f' % t for t in page_ms), show_ms, native_ms,
                  ', '.join('%.0f' % (t * 1000) for t in native_seconds), ratio),
              file=sys.stderr)
        self.assert_table_is(list(csv.reader(io.StringIO(out, newline=''))))
        # The times are reported, not asserted: a timing depends on the machine and its load.

    def test_6b_hundred_thousand_rows_convert_and_show(self):
        """100,000 fixes converted and shown, the time reported: the table draws the rows in
        view, and scrolls to the last row, which reads as the command line's."""
        spots = positions(100000, seed=100000)
        near_options = native_options('8000', 'W,X', near='55,36')
        readings = readings_of(spots, native_options('8000', 'W,X'))
        out, _, _ = native('fix', readings, near_options + ['--quiet'])
        expected = list(csv.reader(io.StringIO(out, newline='')))
        self.load()
        self.fill('fix', readings, near='55,36')
        self.convert()
        convert_ms = self.driver.execute_script('return window.dialgpPage.lastConvertMs')
        show_ms = self.driver.execute_script('return window.dialgpPage.lastShowMs')
        print('100,000 fixes: converted in %.0f ms, shown in %.0f ms more' % (convert_ms, show_ms),
              file=sys.stderr)
        drawn = self.driver.execute_script(
            'return document.querySelectorAll("#results tbody tr[data-row]").length')
        self.assertLess(drawn, 1000, 'the table drew rows out of view')
        last = self.driver.execute_script("""
            var wrap = document.getElementById('results').parentNode;
            wrap.scrollTop = wrap.scrollHeight;
            window.dialgpPage.showRows();
            var rows = document.querySelectorAll('#results tbody tr[data-row]');
            var tr = rows[rows.length - 1];
            return [Number(tr.getAttribute('data-row')),
                    Array.from(tr.cells, function (c) { return c.textContent; })];""")
        self.assertEqual(last[0], len(expected) - 1)
        self.assertEqual(last[1], expected[-1])

    def test_7_screenshots(self):
        """Screenshots at a phone's and a desktop's width after a conversion with a plot; at
        either width the page fits, every control has its label."""
        os.makedirs(ARGS.screenshots, exist_ok=True)
        for width in (375, 1280):
            with self.subTest(width=width):
                self.load(width)
                # Without a start: the Black Sea spot is ambiguous, the Pripyat mark's lines
                # cross at 8 degrees, the smudged entry does not read.
                self.fill('fix', SHOWCASE)
                self.convert()
                self.assertTrue(self.driver.execute_script(
                    'return document.querySelector("#plot svg") !== null'), 'no plot')
                self.assertLessEqual(self.driver.execute_script(
                    'return document.documentElement.scrollWidth'), width,
                    'the page is wider than the screen')
                for control in CONTROLS:
                    self.assertNotEqual(self.driver.execute_script(NAME_OF_CONTROL, control),
                                        '', control + ' has no label')
                height = self.driver.execute_script(
                    'return document.documentElement.scrollHeight')
                shot = self.driver.execute_cdp_cmd('Page.captureScreenshot', {
                    'format': 'png', 'captureBeyondViewport': True,
                    'clip': {'x': 0, 'y': 0, 'width': width, 'height': height, 'scale': 1}})
                path = os.path.join(ARGS.screenshots, 'page-%d.png' % width)
                with open(path, 'wb') as png:
                    png.write(base64.b64decode(shot['data']))
                print('\nscreenshot %s (%d x %d)' % (path, width, height), file=sys.stderr)
                # The README's picture of the page is the desktop's.
                if width == 1280 and ARGS.docs:
                    shutil.copyfile(path, os.path.join(ARGS.docs, 'web-page.png'))
        self.set_width(1280)


def main():
    global ARGS
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--page', required=True, help='the page, build/web/index.html')
    parser.add_argument('--dialgp', required=True, help='the native dialgp binary')
    parser.add_argument('--data', required=True, help='the folder of the transmitter files')
    parser.add_argument('--screenshots', required=True, help='where the screenshots go')
    parser.add_argument('--docs', help='the README\'s pictures folder, docs/, to write the '
                        'screenshot at 1280 px into as web-page.png')
    ARGS, rest = parser.parse_known_args()
    ARGS.dialgp = os.path.abspath(ARGS.dialgp)
    if not os.path.exists(ARGS.page):
        sys.exit('page_test.py: no page at %s: build it with tools/build_web' % ARGS.page)
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == '__main__':
    main()
