// The page's glue: it moves text between the form and dialgp's WebAssembly module and shows
// what comes back. Every number, message, output byte and the plot are the module's; nothing
// here converts anything.
(function () {
  'use strict';

  var $ = function (id) { return document.getElementById(id); };
  var form = {
    direction: $('direction'), datum: $('datum'), chain: $('chain'), pair1: $('pair1'),
    pair2: $('pair2'), near: $('near'), asf: $('asf'), input: $('input'), file: $('file'),
    toChain: $('to-chain'), toPair1: $('to-pair1'), toPair2: $('to-pair2')
  };
  var buttons = [$('convert'), $('download-csv'), $('download-gpx'), $('download-geojson'),
                 $('download-kml')];
  var messageBox = $('message');

  // What a test (or a curious reader) can see of the page's work: the last conversion's time
  // in the module, in milliseconds, and a count of the conversions shown so far.
  var status = { ready: false, failed: false, runs: 0, lastConvertMs: null, lastShowMs: null };
  window.dialgpPage = status;

  var module = null;
  var moduleLog = [];  // the module's own standard output and error, kept off the console
  var chainsOfDatum = [];
  var chainsMissing = false;  // #message says that the datum has no chains

  var datumNames = {};  // each datum's name by its value, as the module lists them

  // Sample lists for the example button: the README's spots on chain 8000.
  var examples = {
    fix: 'td1,td2,name,comment\n' +
         '14627.58,28826.24,Kupol wreck,lies east-west\n' +
         '14677.72,28506.40,Bank 12,\n' +
         '14702.35,28611.90,Stone heap,"rough, snags nets"\n',
    readings: 'lat,lon,name\n' +
              '55 30 N,37 15 E,Kupol wreck\n' +
              '55.5,35,Bank 12\n' +
              '44 N,38 E,Black Sea spot\n'
  };
  var hints = {
    fix: 'CSV with a header naming td1 and td2 (other columns are carried through), ' +
         'or one "TD1 TD2 name" line per spot. Cells pasted from a spreadsheet (tabs, or ' +
         'semicolons with decimal commas) are read as they are.',
    readings: 'CSV with a header naming lat and lon: decimal degrees north and east, ' +
              'or text such as 41 30.25 N. Cells pasted from a spreadsheet are read too.'
  };
  var inputLabels = { fix: 'Readings, one spot a row', readings: 'Positions, one spot a row' };
  // retd reads readings as fix does.
  examples.retd = examples.fix;
  hints.retd = hints.fix + ' Each fix gets the readings of To chain on its pairs.';
  inputLabels.retd = inputLabels.fix;

  // Whether the direction solves readings for a fix: fix, and retd, which reads the fix on
  // other pairs.
  function solvesFix() {
    return form.direction.value !== 'readings';
  }

  // ---- messages ------------------------------------------------------------------------

  var MAX_NOTES_SHOWN = 12;

  function showMessage(text, kind, notes) {
    messageBox.textContent = '';
    messageBox.className = kind || '';
    if (text) {
      var p = document.createElement('p');
      p.textContent = text;
      messageBox.appendChild(p);
    }
    if (notes && notes.length) {
      var list = document.createElement('ul');
      list.className = 'notes';
      notes.slice(0, MAX_NOTES_SHOWN).forEach(function (note) {
        var item = document.createElement('li');
        item.textContent = note;
        list.appendChild(item);
      });
      messageBox.appendChild(list);
      if (notes.length > MAX_NOTES_SHOWN) {
        var more = document.createElement('p');
        more.className = 'more';
        more.textContent = 'and ' + (notes.length - MAX_NOTES_SHOWN) +
            ' more notes; each row\'s message is in the table.';
        messageBox.appendChild(more);
      }
    }
  }

  function describeFailure(error) {
    var text = error && error.message ? error.message : String(error);
    var log = moduleLog.slice(-3).join(' ');
    return 'The converter stopped: ' + text + (log ? ' (' + log + ')' : '') +
        '. Reload the page to start it again.';
  }

  // ---- the module ----------------------------------------------------------------------

  // The parsed JSON of an answer of one of the module's page functions, which the module
  // then frees.
  function parseAnswer(answer) {
    if (!answer) throw new Error('no answer from the converter');
    try {
      return JSON.parse(module.UTF8ToString(answer));
    } finally {
      module._dialgp_page_free(answer);
    }
  }

  // Calls one of the module's page functions on a UTF-8 copy of `text` and returns the
  // parsed JSON it answers with.
  function callModule(exported, text) {
    var size = module.lengthBytesUTF8(text) + 1;
    var argument = module._malloc(size);
    if (!argument) throw new Error('no memory for a text of ' + size + ' bytes');
    try {
      module.stringToUTF8(text, argument, size);
      return parseAnswer(exported(argument));
    } finally {
      module._free(argument);
    }
  }

  function datums() {
    return parseAnswer(module._dialgp_page_datums());
  }

  function chains(datum) {
    return callModule(module._dialgp_page_chains, datum);
  }

  function convert(request) {
    return callModule(module._dialgp_page_convert, JSON.stringify(request));
  }

  function setBusy(busy) {
    buttons.forEach(function (button) { button.disabled = busy || !status.ready; });
    document.body.classList.toggle('busy', busy);
  }

  // ---- chains and pairs ----------------------------------------------------------------

  function fillSelect(select, entries, keep) {
    select.textContent = '';
    entries.forEach(function (entry) {
      var option = document.createElement('option');
      option.value = entry.value;
      option.textContent = entry.text;
      select.appendChild(option);
    });
    if (keep !== undefined && entries.some(function (e) { return e.value === keep; })) {
      select.value = keep;
    }
  }

  // The chain list's last entry: each row's chain and pairs found from its readings and its
  // start among all of the datum's file.
  var AUTO_CHAIN = 'auto';

  function currentChain() {
    for (var i = 0; i < chainsOfDatum.length; i++) {
      if (String(chainsOfDatum[i].gri) === form.chain.value) return chainsOfDatum[i];
    }
    return null;
  }

  // The pairs of the chosen chain: its first two secondaries, or with `keep` the ones chosen
  // before where the chain has both.
  function refillPairs(keep) {
    var chosen = [form.pair1.value, form.pair2.value];
    var chain = currentChain();
    var letters = chain ? chain.secondaries : [];
    var entries = letters.map(function (l) { return { value: l, text: l }; });
    fillSelect(form.pair1, entries);
    fillSelect(form.pair2, entries);
    var kept = keep === true && chosen[0] !== chosen[1] &&
        letters.indexOf(chosen[0]) >= 0 && letters.indexOf(chosen[1]) >= 0;
    var pairs = kept ? chosen : letters.slice(0, 2);
    if (pairs.length > 0) form.pair1.value = pairs[0];
    if (pairs.length > 1) form.pair2.value = pairs[1];
    var automatic = form.chain.value === AUTO_CHAIN;
    form.pair1.disabled = automatic || letters.length === 0;
    form.pair2.disabled = automatic || letters.length === 0;
  }

  // retd's target: "each row's own chain" or one of the datum's chains, and its pairs (the
  // row's own pairs, or the chain's first two, when left at "as the row").
  var OWN = '';

  function refillTarget() {
    var keep = form.toChain.value;
    var entries = [{ value: OWN, text: 'each row\'s own' }].concat(chainsOfDatum.map(function (c) {
      return { value: String(c.gri), text: [c.gri].concat(c.secondaries).join(' ') };
    }));
    fillSelect(form.toChain, entries, keep);
    refillTargetPairs();
  }

  function refillTargetPairs() {
    var chain = null;
    for (var i = 0; i < chainsOfDatum.length; i++) {
      if (String(chainsOfDatum[i].gri) === form.toChain.value) chain = chainsOfDatum[i];
    }
    var letters = chain ? chain.secondaries : (currentChain() || { secondaries: [] }).secondaries;
    var entries = [{ value: OWN, text: 'as the row' }].concat(letters.map(function (l) {
      return { value: l, text: l };
    }));
    fillSelect(form.toPair1, entries);
    fillSelect(form.toPair2, entries);
  }

  // Any shipped chain chooses each row's chain for a fix only: positions need their chain.
  function offerAutoChain() {
    var fix = solvesFix();
    for (var i = 0; i < form.chain.options.length; i++) {
      if (form.chain.options[i].value === AUTO_CHAIN) form.chain.options[i].disabled = !fix;
    }
    if (!fix && form.chain.value === AUTO_CHAIN && chainsOfDatum.length > 0) {
      form.chain.value = String(chainsOfDatum[0].gri);
      refillPairs(false);
    }
  }

  // The datums the module converts on, its default first and chosen.
  function fillDatums() {
    var answer = datums();
    var listed = answer.ok && Array.isArray(answer.datums) ? answer.datums : [];
    fillSelect(form.datum, listed.map(function (d) {
      datumNames[d.value] = d.name;
      return { value: d.value, text: d.name };
    }));
  }

  function refillChains() {
    var keep = form.chain.value;
    var answer;
    try {
      answer = chains(form.datum.value);
    } catch (error) {
      failed(error);
      return;
    }
    chainsOfDatum = answer.ok && Array.isArray(answer.chains) ? answer.chains : [];
    var entries = chainsOfDatum.map(function (c) {
      return { value: String(c.gri), text: [c.gri].concat(c.secondaries).join(' ') };
    });
    if (entries.length > 0) entries.push({ value: AUTO_CHAIN, text: 'any shipped chain' });
    fillSelect(form.chain, entries, keep);
    var none = chainsOfDatum.length === 0;
    form.chain.disabled = none;
    refillPairs(form.chain.value === keep);
    offerAutoChain();
    refillTarget();
    if (!answer.ok || none) {
      showMessage(answer.ok ? 'The ' + datumNames[form.datum.value] +
          ' transmitter file has no chains: choose another datum.' : answer.message, 'error');
      chainsMissing = true;
    } else if (chainsMissing) {
      showMessage('', '');
      chainsMissing = false;
    }
  }

  // ---- the request and its results -----------------------------------------------------

  function request(format) {
    var fix = solvesFix();
    var retd = form.direction.value === 'retd';
    return {
      command: form.direction.value,
      toChain: retd ? form.toChain.value : '',
      toPair1: retd ? form.toPair1.value : '',
      toPair2: retd ? form.toPair2.value : '',
      datum: form.datum.value,
      chain: form.chain.value,
      pair1: form.pair1.value,
      pair2: form.pair2.value,
      near: fix ? form.near.value.trim() : '',
      asf: form.asf.value.trim(),
      format: format,
      input: form.input.value,
      plotWidth: plotWidth()
    };
  }

  // The plot is drawn for the width it is shown at, so that its labels and legend keep their
  // size on a phone: the width of the results' box, at most 720 pixels.
  function plotWidth() {
    var main = document.querySelector('main');
    var room = main ? main.clientWidth - 46 : 720;
    return Math.max(280, Math.min(720, room));
  }

  // The conditions of a conversion, stated with its results.
  function conditions(req) {
    var parts = [req.chain === AUTO_CHAIN
                     ? 'any shipped chain with a fix within 300 km of the start'
                     : 'chain ' + req.chain + ', pairs ' + req.pair1 + ' and ' + req.pair2,
                 datumNames[req.datum] || req.datum,
                 req.asf ? 'ASF ' + req.asf + ' µs' : 'no ASF offsets'];
    if (req.command !== 'readings') {
      parts.push(req.near ? 'solver start ' + req.near
                          : 'no solver start: every crossing within reception');
    }
    if (req.command === 'retd') {
      parts.push('read on ' + (req.toChain ? 'chain ' + req.toChain : 'each row\'s own chain') +
                 (req.toPair1 ? ', pairs ' + req.toPair1 + ' and ' + req.toPair2
                              : ', the row\'s pairs'));
    }
    var direction = { fix: 'Readings to positions', readings: 'Positions to readings',
                      retd: 'Readings to the readings of other pairs' };
    return direction[req.command] + ' on ' + parts.join(', ');
  }

  // The column that tells a row's status: the last one of that name, the command's own
  // (an input's own status column comes before it).
  function lastIndexOf(header, name) {
    for (var i = header.length - 1; i >= 0; i--) {
      if (String(header[i]).toLowerCase() === name) return i;
    }
    return -1;
  }

  function rowClass(cells, statusAt, messageAt) {
    var state = statusAt >= 0 ? String(cells[statusAt] || '') : '';
    var classes = [];
    if (state) classes.push('status-' + state.replace(/[^A-Za-z0-9_-]/g, '_'));
    if (messageAt >= 0 && cells[messageAt]) classes.push('has-message');
    return classes.join(' ');
  }

  // The table shows its rows through a window: only the rows in view (and a screenful either
  // side) are in the document, between two spacers as tall as the rows they stand for, so that
  // a list of any length shows at once and scrolls as a whole. The downloads keep every row.
  var shown = null;  // { rows, head, body, statusAt, messageAt, rowHeight, first, last }
  var kWindowMargin = 40;  // rows drawn beyond each edge of the view

  function showTable(table, caption) {
    var results = $('results');
    results.textContent = '';
    var head = Array.isArray(table) && table.length ? table[0] : [];
    var statusAt = lastIndexOf(head, 'status');
    var messageAt = lastIndexOf(head, 'message');

    var captionEl = document.createElement('caption');
    captionEl.textContent = caption;
    results.appendChild(captionEl);

    var thead = document.createElement('thead');
    var headRow = document.createElement('tr');
    head.forEach(function (name, i) {
      var th = document.createElement('th');
      th.scope = 'col';
      th.textContent = name;
      if (i === statusAt) th.className = 'col-status';
      if (i === messageAt) th.className = 'col-message';
      headRow.appendChild(th);
    });
    thead.appendChild(headRow);
    results.appendChild(thead);

    var body = document.createElement('tbody');
    results.appendChild(body);
    shown = { rows: Array.isArray(table) ? table : [], head: head, body: body,
              statusAt: statusAt, messageAt: messageAt, card: cardColumns(head),
              rowHeight: 0, first: -1, last: -1 };
    showRows();
  }

  // ---- the cards of a phone --------------------------------------------------------------

  // On a phone each row is a card that shows first what a navigator reads (the name, the
  // position or the readings, the status and the message) and the other columns when opened.
  // The columns of the card's face, by index: the first name column, the command's own
  // position (or readings) columns, its status and message.
  function cardColumns(head) {
    var face = {};
    var name = -1;
    for (var i = 0; i < head.length && name < 0; i++) {
      if (String(head[i]).toLowerCase() === 'name') name = i;
    }
    if (name >= 0) face[name] = 'name';
    var shown = { fix: ['lat_dm', 'lon_dm'], readings: ['td1', 'td2'],
                  retd: ['to_td1', 'to_td2'] }[form.direction.value];
    shown.forEach(function (column) {
      var at = lastIndexOf(head, column);
      if (at >= 0) face[at] = 'value';
    });
    var at = lastIndexOf(head, 'status');
    if (at >= 0) face[at] = 'status';
    at = lastIndexOf(head, 'message');
    if (at >= 0) face[at] = 'message';
    return face;
  }

  function markCard(tr, hidden) {
    tr.classList.add('card');
    tr.setAttribute('data-more', hidden + ' more column' + (hidden === 1 ? '' : 's'));
    tr.tabIndex = 0;
    tr.setAttribute('aria-expanded', 'false');
  }

  function toggleCard(tr) {
    var open = tr.classList.toggle('open');
    tr.setAttribute('aria-expanded', open ? 'true' : 'false');
  }

  function tableRow(index) {
    var cells = shown.rows[index + 1];
    var tr = document.createElement('tr');
    tr.className = rowClass(cells, shown.statusAt, shown.messageAt);
    tr.setAttribute('data-row', String(index + 1));
    for (var c = 0; c < cells.length; c++) {
      var td = document.createElement('td');
      td.textContent = cells[c];
      td.setAttribute('data-label', c < shown.head.length ? shown.head[c] : '');
      if (c === shown.statusAt) td.className = 'col-status';
      else if (c === shown.messageAt) td.className = 'col-message';
      if (shown.card[c]) td.classList.add('card-' + shown.card[c]);
      tr.appendChild(td);
    }
    markCard(tr, cells.length - Object.keys(shown.card).length);
    return tr;
  }

  function spacer(height) {
    var tr = document.createElement('tr');
    tr.className = 'window-spacer';
    tr.setAttribute('aria-hidden', 'true');
    var td = document.createElement('td');
    td.colSpan = Math.max(1, shown.head.length);
    td.style.height = height + 'px';
    tr.appendChild(td);
    return tr;
  }

  // Draws the rows in view, when they are not the ones drawn already.
  function showRows() {
    if (!shown || !shown.body.isConnected) return;
    var count = shown.rows.length - 1;
    if (count <= 0) {
      shown.body.textContent = '';
      return;
    }
    if (!shown.rowHeight) {
      // The first rows, drawn to learn how tall a row stands at this width.
      var sample = Math.min(count, kWindowMargin);
      shown.body.textContent = '';
      for (var i = 0; i < sample; i++) shown.body.appendChild(tableRow(i));
      var drawn = shown.body.getBoundingClientRect().height;
      if (drawn <= 0) return;  // hidden: drawn again once the table shows
      shown.rowHeight = drawn / sample;
      shown.first = 0;
      shown.last = sample;
    }
    var h = shown.rowHeight;
    var top = shown.body.getBoundingClientRect().top;
    var wrap = $('results').parentNode.getBoundingClientRect();
    var viewTop = Math.max(wrap.top, 0);
    var viewBottom = Math.min(wrap.bottom, window.innerHeight);
    var first = Math.floor((viewTop - top) / h) - kWindowMargin;
    var last = Math.ceil((viewBottom - top) / h) + kWindowMargin;
    // An even first row keeps the rows' stripes where a whole table has them.
    first = Math.max(0, Math.min(count, first));
    first -= first % 2;
    last = Math.max(first + 1, Math.min(count, last));
    if (first === shown.first && last === shown.last) return;
    shown.first = first;
    shown.last = last;
    var rows = document.createDocumentFragment();
    // Two spacers on top, the second of no height, so that the first row drawn stands at an
    // odd place among the body's rows, as row 1 does.
    rows.appendChild(spacer(first * h));
    rows.appendChild(spacer(0));
    for (var r = first; r < last; r++) rows.appendChild(tableRow(r));
    rows.appendChild(spacer((count - last) * h));
    shown.body.textContent = '';
    shown.body.appendChild(rows);
    // Each row's number counts on from the rows above the window.
    shown.body.style.counterReset = 'row ' + first;
  }

  var showPending = false;
  function showRowsSoon() {
    if (showPending) return;
    showPending = true;
    window.requestAnimationFrame(function () {
      showPending = false;
      showRows();
    });
  }
  status.showRows = showRows;

  // The module's picture as it is, an SVG element.
  function showPlot(svg) {
    $('plot').innerHTML = svg || '';
    $('plot-figure').hidden = !svg;
  }

  function onConvert() {
    if (!status.ready) return;
    var req = request('csv');
    setBusy(true);
    showMessage('Converting…', 'info');
    // Let the page show that it is busy before the module takes the thread.
    window.setTimeout(function () {
      try {
        var started = performance.now();
        var answer = convert(req);
        status.lastConvertMs = performance.now() - started;
        var shown = performance.now();
        showAnswer(req, answer);
        status.lastShowMs = performance.now() - shown;
      } catch (error) {
        failed(error);
      } finally {
        status.runs += 1;
        setBusy(false);
      }
    }, 0);
  }

  function showAnswer(req, answer) {
    var section = $('results-section');
    var notes = Array.isArray(answer.notes) ? answer.notes : [];
    if (!answer.ok) {
      // Nothing converted: the list and plot of an earlier conversion would mislead.
      section.hidden = true;
      $('results').textContent = '';
      showPlot('');
      showMessage(answer.message || 'The list could not be converted.', 'error', notes);
      return;
    }
    var caption = conditions(req);
    showTable(Array.isArray(answer.table) ? answer.table : [], caption);
    showPlot(answer.plot);
    section.hidden = false;
    showRows();
    var kind = answer.exitStatus === 0 && notes.length === 0 ? 'ok' : 'warn';
    showMessage(answer.message || 'Converted.', kind, notes);
  }

  // ---- downloads -----------------------------------------------------------------------

  var mediaTypes = {
    csv: 'text/csv;charset=utf-8',
    gpx: 'application/gpx+xml;charset=utf-8',
    geojson: 'application/geo+json;charset=utf-8',
    kml: 'application/vnd.google-earth.kml+xml;charset=utf-8'
  };

  function onDownload(format) {
    if (!status.ready) return;
    var req = request(format);
    setBusy(true);
    window.setTimeout(function () {
      try {
        var answer = convert(req);
        var notes = Array.isArray(answer.notes) ? answer.notes : [];
        if (!answer.ok) {
          showMessage(answer.message || 'The list could not be converted.', 'error', notes);
          return;
        }
        var name = 'dialgp-' + req.command + '.' + format;
        save(name, answer.output || '', mediaTypes[format]);
        showMessage(name + ': ' + (answer.message || 'written.'),
                    answer.exitStatus === 0 && notes.length === 0 ? 'ok' : 'warn', notes);
      } catch (error) {
        failed(error);
      } finally {
        setBusy(false);
      }
    }, 0);
  }

  // The module's output as it is: a Blob of its UTF-8 bytes, saved under `name`.
  function save(name, text, type) {
    var url = URL.createObjectURL(new Blob([text], { type: type }));
    var link = document.createElement('a');
    link.href = url;
    link.download = name;
    link.hidden = true;
    document.body.appendChild(link);
    link.click();
    link.remove();
    window.setTimeout(function () { URL.revokeObjectURL(url); }, 60000);
  }

  // ---- the form ------------------------------------------------------------------------

  function onDirection() {
    var fix = solvesFix();
    form.near.disabled = !fix;
    $('near-field').classList.toggle('off', !fix);
    var retd = form.direction.value === 'retd';
    Array.prototype.forEach.call(document.querySelectorAll('.target-field'), function (field) {
      field.hidden = !retd;
    });
    $('input-hint').textContent = hints[form.direction.value];
    $('input-label').textContent = inputLabels[form.direction.value];
    form.input.placeholder = examples[form.direction.value];
    offerAutoChain();
  }

  function onFile() {
    var file = form.file.files && form.file.files[0];
    if (!file) return;
    var reader = new FileReader();
    reader.onload = function () {
      form.input.value = String(reader.result);
      showMessage(file.name + ' read into the list: press Convert.', 'info');
    };
    reader.onerror = function () {
      showMessage(file.name + ' could not be read.', 'error');
    };
    reader.readAsText(file);
  }

  function failed(error) {
    status.failed = true;
    status.ready = false;
    showMessage(describeFailure(error), 'error');
  }

  function start() {
    onDirection();
    form.direction.addEventListener('change', onDirection);
    form.datum.addEventListener('change', function () { if (status.ready) refillChains(); });
    form.chain.addEventListener('change', function () {
      refillPairs(false);
      if (!form.toChain.value) refillTargetPairs();
    });
    form.toChain.addEventListener('change', refillTargetPairs);
    form.file.addEventListener('change', onFile);
    // The example is on chain 8000, W and X, started near Moscow.
    $('example').addEventListener('click', function () {
      form.input.value = examples[form.direction.value];
      var has8000 = chainsOfDatum.some(function (c) { return c.gri === 8000; });
      if (form.chain.value !== '8000' && has8000) {
        form.chain.value = '8000';
        refillPairs(false);
      }
      if (solvesFix() && !form.near.value) form.near.value = '55,36';
    });
    $('convert').addEventListener('click', onConvert);
    // A card opens and closes by a tap, or Enter or the space bar on it.
    $('results').addEventListener('click', function (event) {
      var tr = event.target.closest && event.target.closest('tr.card');
      if (tr && window.getSelection().toString() === '') toggleCard(tr);
    });
    $('results').addEventListener('keydown', function (event) {
      var tr = event.target.closest && event.target.closest('tr.card');
      if (tr && event.target === tr && (event.key === 'Enter' || event.key === ' ')) {
        event.preventDefault();
        toggleCard(tr);
      }
    });
    // The table's window follows its own scrolling, the page's, and a change of width, which
    // changes how tall a row stands.
    $('results').parentNode.addEventListener('scroll', showRowsSoon, { passive: true });
    window.addEventListener('scroll', showRowsSoon, { passive: true });
    window.addEventListener('resize', function () {
      if (shown) shown.rowHeight = 0;
      showRowsSoon();
    });
    form.input.addEventListener('keydown', function (event) {
      if (event.key === 'Enter' && (event.ctrlKey || event.metaKey)) {
        event.preventDefault();
        onConvert();
      }
    });
    ['csv', 'gpx', 'geojson', 'kml'].forEach(function (format) {
      $('download-' + format).addEventListener('click', function () { onDownload(format); });
    });

    if (typeof window.createDialgp !== 'function') {
      status.failed = true;
      showMessage('The converter is missing from this page: build it with tools/build_web.',
                  'error');
      return;
    }
    var loading;
    try {
      loading = window.createDialgp({
        print: function (line) { moduleLog.push(String(line)); },
        printErr: function (line) { moduleLog.push(String(line)); },
        onAbort: function (what) { failed(new Error(String(what))); }
      });
    } catch (error) {
      failed(error);
      return;
    }
    Promise.resolve(loading).then(function (instance) {
      module = instance;
      status.ready = true;
      showMessage('Ready: paste or read a list, or fill in an example, then Convert.', 'info');
      fillDatums();
      refillChains();
      setBusy(false);
    }).catch(failed);
  }

  start();
})();
