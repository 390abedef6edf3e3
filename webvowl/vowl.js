// Vorlex ontology view: draws a VOWL JSON file as a force-directed graph in plain SVG (no library).
// Data comes from data/vorlex_ontology.json, or, where the browser refuses fetch() of local files, from
// data/vorlex_ontology.js, which assigns the same object to window.VORLEX_ONTOLOGY. Texts from the file are
// only ever set as text, never parsed as markup.
(function () {
  'use strict';

  const SVG_NS = 'http://www.w3.org/2000/svg';
  const DATA_URL = 'data/vorlex_ontology.json';
  const SET_SYMBOLS = {
    'owl:unionof': '\u222a', 'owl:intersectionof': '\u2229', 'owl:complementof': '\u00ac', 'owl:disjointunionof': '\u2294'
  };
  const RADIUS = { class: 30, thing: 20, set: 22, datatype: 18 };
  // Below this zoom only class names are drawn, enlarged to stay readable.
  const FAR_ZOOM = 0.6;
  // Forces of the layout (see step) in graph units.
  const LAYOUT = { allPairs: 1200, reach: 240, repulsion: 600, linkLength: 150, memberLength: 90, hubLength: 14,
                   spring: 0.25, hubDamping: 1, gravity: 0.6 };

  const $ = (id) => document.getElementById(id);
  const svg = $('graph');
  const viewport = $('viewport');
  const tooltip = $('tooltip');

  const state = {
    header: {}, nodes: [], links: [], language: 'en', view: { x: 0, y: 0, k: 1 },
    alpha: 0, aspect: 1, running: false, userMoved: false, matches: [], current: -1
  };

  // ---------------------------------------------------------------- data

  // Joins the two halves of each element by id; the base half wins, as in other VOWL readers.
  function merge(base, attributes) {
    const byId = new Map();
    for (const a of attributes || []) byId.set(String(a.id), a);
    return (base || []).map((b) => Object.assign({}, byId.get(String(b.id)) || {}, b));
  }

  function nodeKind(type) {
    if (SET_SYMBOLS[type]) return 'set';
    if (type === 'rdfs:datatype' || type === 'rdfs:literal') return 'datatype';
    if (type === 'owl:thing') return 'thing';
    return 'class';
  }

  function buildGraph(data) {
    if (!data || typeof data !== 'object' || Array.isArray(data)) throw new Error('the file is not a VOWL JSON object');
    const nodes = [];
    const byId = new Map();
    const elements = merge(data.class, data.classAttribute).concat(merge(data.datatype, data.datatypeAttribute));
    elements.forEach((e, i) => {
      if (typeof e.type !== 'string' || e.id === undefined || byId.has(String(e.id))) return;
      const type = e.type.toLowerCase();
      const n = { id: String(e.id), type, kind: nodeKind(type), data: e, x: 0, y: 0, vx: 0, vy: 0, fixed: false };
      nodes.push(n);
      byId.set(n.id, n);
    });

    const links = [];
    const pairs = new Set();
    const add = (source, target, kind, data) => links.push({ source, target, kind, data: data || {} });
    for (const p of merge(data.property, data.propertyAttribute)) {
      if (typeof p.type !== 'string') continue;
      const source = byId.get(String(p.domain)), target = byId.get(String(p.range));
      if (!source || !target) continue;
      const type = p.type.toLowerCase();
      if (type === 'owl:disjointwith') continue; // hidden, as VOWL viewers do by default
      add(source, target, type === 'rdfs:subclassof' ? 'subclass' : 'property', p);
    }
    for (const n of nodes) {
      for (const key of ['union', 'intersection', 'complement', 'disjointUnion']) {
        for (const m of n.data[key] || []) {
          const target = byId.get(String(m));
          if (target && target !== n) add(n, target, 'member', { operator: key });
        }
      }
      for (const m of n.data.equivalent || []) {
        const target = byId.get(String(m));
        const key = [n.id, String(m)].sort().join('\u0000');
        if (!target || target === n || pairs.has(key)) continue;
        pairs.add(key);
        add(n, target, 'equivalent', {});
      }
    }
    for (const n of nodes) n.links = [];
    for (const l of links) {
      l.source.links.push(l);
      if (l.target !== l.source) l.target.links.push(l);
    }
    for (const n of nodes) {
      n.degree = Math.max(1, n.links.length);
      n.charge = Math.sqrt(n.degree + 1);
    }
    placeInitially(nodes);
    return { nodes, links };
  }

  // A 32-digit identifier (a composite or database ID) says nothing to a reader: never shown as a name.
  const BARE_ID = /^[0-9a-f]{32}$/i;
  const SET_WORDS = { union: 'union', intersection: 'intersection', complement: 'complement', disjointUnion: 'union' };

  // Start positions: nodes in the order of a breadth-first walk from the best-connected node of each connected
  // part, on a sunflower spiral, so that neighbours start near each other and no two nodes on one spot.
  function placeInitially(nodes) {
    const order = [];
    const seen = new Set();
    const byDegree = nodes.slice().sort((a, b) => b.degree - a.degree);
    for (const start of byDegree) {
      if (seen.has(start)) continue;
      seen.add(start);
      const queue = [start];
      while (queue.length) {
        const n = queue.shift();
        order.push(n);
        for (const l of n.links) {
          const m = l.source === n ? l.target : l.source;
          if (!seen.has(m)) { seen.add(m); queue.push(m); }
        }
      }
    }
    order.forEach((n, i) => {
      const angle = i * 2.399963, r = 45 * Math.sqrt(i + 0.5);
      n.x = r * Math.cos(angle);
      n.y = r * Math.sin(angle);
    });
  }

  // A language map (or plain string) in the chosen language, then untagged, then any other language, then
  // the IRI-based name unless that is a bare identifier. Empty when nothing readable is there.
  function text(value) {
    if (value === undefined || value === null) return '';
    if (typeof value !== 'object') return BARE_ID.test(String(value)) ? '' : String(value);
    for (const key of [state.language, 'undefined']) {
      if (typeof value[key] === 'string' && value[key] !== '') return value[key];
    }
    const other = Object.entries(value).find(([k, v]) => k !== 'IRI-based' && typeof v === 'string' && v !== '');
    if (other) return other[1];
    const iriBased = value['IRI-based'];
    return typeof iriBased === 'string' && !BARE_ID.test(iriBased) ? iriBased : '';
  }

  function nodeName(n) {
    if (n.kind === 'thing') return text(n.data.label) || 'Thing';
    if (n.kind === 'datatype') return text(n.data.label) || 'Literal';
    const readable = text(n.data.label);
    if (readable) return readable;
    const what = standsFor(n, 0);
    return what.kind + (what.detail ? ': ' + what.detail : '');
  }

  // What a node without a readable label stands for: its kind, and for a collection its members, for a class
  // that names a triple the triple (its properties and what they lead to), else where it is used. The
  // identifier itself stays in the hover text.
  function standsFor(n, depth) {
    const named = (m) => {
      if (depth >= 2) return '\u2026';
      const readable = text(m.data.label);
      if (readable) return shorten(readable, 40);
      const inner = standsFor(m, depth + 1);
      return inner.detail ? inner.kind + ' (' + inner.detail + ')' : inner.kind;
    };
    const list = (items, separator) => items.slice(0, 3).join(separator) + (items.length > 3 ? separator + '\u2026' : '');
    const memberLinks = n.links.filter((l) => l.kind === 'member' && l.source === n);
    if (memberLinks.length) {
      return { kind: (SET_WORDS[memberLinks[0].data.operator] || 'collection') + ' of',
               detail: list(memberLinks.map((l) => named(l.target)), ', ') };
    }
    const out = n.links.filter((l) => l.kind === 'property' && l.source === n && l.target !== n);
    if (out.length) {
      return { kind: 'triple', detail: list(out.map((l) => (text(l.data.label) || 'property') + ' ' + named(l.target)), '; ') };
    }
    const into = n.links.filter((l) => l.kind === 'property' && l.target === n && l.source !== n);
    if (into.length) return { kind: 'object', detail: 'of ' + named(into[0].source) + ' ' + (text(into[0].data.label) || 'property') };
    const owners = n.links.filter((l) => l.kind === 'member' && l.target === n);
    if (owners.length) return { kind: 'member', detail: 'of ' + named(owners[0].source) };
    return { kind: n.kind === 'set' ? 'collection' : 'class', detail: '' };
  }

  function linkName(l) {
    if (l.kind === 'subclass') return 'Subclass of';
    if (l.kind === 'equivalent') return 'equivalent to';
    if (l.kind === 'member') return l.data.operator;
    return text(l.data.label) || (l.kind === 'subclass' ? 'Subclass of' : 'property');
  }

  function shorten(s, max) {
    return s.length > max ? s.slice(0, max - 1) + '\u2026' : s;
  }

  // ---------------------------------------------------------------- drawing

  function el(name, attributes, parent) {
    const e = document.createElementNS(SVG_NS, name);
    for (const [k, v] of Object.entries(attributes || {})) e.setAttribute(k, v);
    if (parent) parent.appendChild(e);
    return e;
  }

  function nodeClasses(n) {
    const classes = ['node', n.kind + '-node'];
    const attributes = n.data.attributes || [];
    if (attributes.includes('external')) classes.push('external');
    if (n.type === 'owl:equivalentclass') classes.push('equivalent');
    if (n.kind === 'set') classes.push(n.type.slice(4));
    return classes;
  }

  function draw() {
    const linkLayer = $('links'), nodeLayer = $('nodes');
    linkLayer.textContent = '';
    nodeLayer.textContent = '';

    // Parallel links between one pair (and loops on one node) fan out so each stays visible.
    const groups = new Map();
    for (const l of state.links) {
      const key = [l.source.id, l.target.id].sort().join('\u0000');
      if (!groups.has(key)) groups.set(key, []);
      groups.get(key).push(l);
    }
    for (const group of groups.values()) {
      group.forEach((l, i) => {
        l.offset = l.source === l.target ? i : (i - (group.length - 1) / 2) * 36;
        if (l.source.id > l.target.id) l.offset = l.source === l.target ? l.offset : -l.offset;
      });
    }

    for (const l of state.links) {
      const g = el('g', { class: 'link ' + l.kind }, linkLayer);
      l.path = el('path', {}, g);
      if (l.kind === 'property' || l.kind === 'subclass') {
        const label = shorten(linkName(l), 24);
        l.box = el('rect', { class: 'label-box', height: 14, width: label.length * 6 + 8, rx: 2 }, g);
        l.text = el('text', {}, g);
        l.text.textContent = label;
      }
      l.element = g;
      hover(g, () => describeLink(l));
    }
    for (const n of state.nodes) {
      const g = el('g', { class: nodeClasses(n).join(' ') }, nodeLayer);
      const r = RADIUS[n.kind];
      if (n.kind === 'datatype') {
        el('rect', { x: -40, y: -11, width: 80, height: 22 }, g);
      } else {
        el('circle', { r }, g);
      }
      const label = el('text', {}, g);
      // Below the node: a collection's name, or what an unlabelled class stands for.
      const below = (caption) => {
        el('text', { y: r + 10, class: 'node-caption' }, g).textContent = shorten(caption, 30);
      };
      if (n.kind === 'set') {
        label.textContent = SET_SYMBOLS[n.type];
        below(nodeName(n));
      } else if (n.kind === 'class' && !text(n.data.label)) {
        const what = standsFor(n, 0);
        label.textContent = what.kind.split(' ')[0];
        label.setAttribute('class', 'kind');
        if (what.detail) below(what.detail);
      } else {
        label.textContent = shorten(nodeName(n), n.kind === 'datatype' ? 12 : 11);
      }
      n.element = g;
      hover(g, () => describeNode(n));
      g.addEventListener('pointerdown', (event) => startNodeDrag(event, n));
      g.addEventListener('dblclick', () => { n.fixed = false; reheat(0.2); });
    }
    svg.setAttribute('data-node-count', String(state.nodes.length));
  }

  function render() {
    for (const n of state.nodes) n.element.setAttribute('transform', `translate(${n.x.toFixed(1)},${n.y.toFixed(1)})`);
    for (const l of state.links) {
      const s = l.source, t = l.target;
      let d, mx, my;
      if (s === t) {
        const r = RADIUS[s.kind], reach = 55 + 22 * l.offset;
        const a = { x: s.x - r * 0.5, y: s.y - r * 0.87 }, b = { x: s.x + r * 0.5, y: s.y - r * 0.87 };
        d = `M${a.x},${a.y} C${s.x - reach},${s.y - reach * 1.6} ${s.x + reach},${s.y - reach * 1.6} ${b.x},${b.y}`;
        mx = s.x;
        my = s.y - reach * 1.2 - 4;
      } else {
        const dx = t.x - s.x, dy = t.y - s.y, len = Math.hypot(dx, dy) || 1;
        const cx = (s.x + t.x) / 2 - (dy / len) * l.offset, cy = (s.y + t.y) / 2 + (dx / len) * l.offset;
        const from = toward(s, cx, cy, RADIUS[s.kind]), to = toward(t, cx, cy, RADIUS[t.kind] + 2);
        d = `M${from.x.toFixed(1)},${from.y.toFixed(1)} Q${cx.toFixed(1)},${cy.toFixed(1)} ${to.x.toFixed(1)},${to.y.toFixed(1)}`;
        mx = 0.25 * from.x + 0.5 * cx + 0.25 * to.x;
        my = 0.25 * from.y + 0.5 * cy + 0.25 * to.y;
      }
      l.path.setAttribute('d', d);
      if (l.text) {
        const w = Number(l.box.getAttribute('width'));
        l.box.setAttribute('x', (mx - w / 2).toFixed(1));
        l.box.setAttribute('y', (my - 7).toFixed(1));
        l.text.setAttribute('x', mx.toFixed(1));
        l.text.setAttribute('y', my.toFixed(1));
      }
    }
  }

  function toward(n, x, y, r) {
    const dx = x - n.x, dy = y - n.y, len = Math.hypot(dx, dy) || 1;
    return { x: n.x + (dx / len) * r, y: n.y + (dy / len) * r };
  }

  // Zoomed far out, the graph shows its structure and the names of the classes at a readable size; the labels
  // of links and the captions below nodes, which would only blur into each other, appear when zoomed in.
  function applyView() {
    const v = state.view;
    viewport.setAttribute('transform', `translate(${v.x.toFixed(1)},${v.y.toFixed(1)}) scale(${v.k.toFixed(4)})`);
    const far = v.k < FAR_ZOOM;
    svg.classList.toggle('far', far);
    svg.style.setProperty('--text-scale', far ? (Math.min(3, 0.85 / v.k)).toFixed(3) : '1');
  }

  // ---------------------------------------------------------------- layout

  // One step of the simulation. Repulsion between nearby nodes (grid cells keep it near linear) grows with the
  // other node's degree, so that hub classes push each other and foreign nodes apart instead of gathering every
  // provision around them in the middle; springs along links; a weak pull of constant strength towards the
  // centre keeps separate parts together without squeezing the middle. Alpha cools each step; the layout
  // stops when it is cold.
  function step() {
    const nodes = state.nodes, alpha = state.alpha;
    const push = (n, m) => {
      let dx = n.x - m.x, dy = n.y - m.y, d2 = dx * dx + dy * dy;
      if (d2 < 1) { dx = Math.random() - 0.5; dy = Math.random() - 0.5; d2 = 1; }
      const f = (LAYOUT.repulsion * alpha * m.charge) / d2;
      n.vx += dx * f;
      n.vy += dy * f;
    };
    if (nodes.length <= LAYOUT.allPairs) {
      // Every pair: with a pull towards the centre that grows with the distance, this spreads the nodes evenly
      // over a disc instead of crowding the middle.
      for (let i = 0; i < nodes.length; i++) {
        for (let j = i + 1; j < nodes.length; j++) {
          push(nodes[i], nodes[j]);
          push(nodes[j], nodes[i]);
        }
      }
    } else {
      // Large graphs: only nearby nodes, found through grid cells, so a step stays near linear.
      const cell = LAYOUT.reach, grid = new Map();
      for (const n of nodes) {
        const key = Math.floor(n.x / cell) + ',' + Math.floor(n.y / cell);
        if (!grid.has(key)) grid.set(key, []);
        grid.get(key).push(n);
      }
      for (const n of nodes) {
        const gx = Math.floor(n.x / cell), gy = Math.floor(n.y / cell);
        for (let i = -1; i <= 1; i++) {
          for (let j = -1; j <= 1; j++) {
            for (const m of grid.get((gx + i) + ',' + (gy + j)) || []) {
              if (m !== n && (n.x - m.x) ** 2 + (n.y - m.y) ** 2 <= cell * cell) push(n, m);
            }
          }
        }
      }
    }
    for (const l of state.links) {
      const s = l.source, t = l.target;
      if (s === t) continue;
      const dx = t.x - s.x, dy = t.y - s.y, d = Math.hypot(dx, dy) || 1;
      // Links of hubs are longer, so the many neighbours of a hub find room around it.
      const rest = (l.kind === 'member' ? LAYOUT.memberLength : LAYOUT.linkLength) +
        LAYOUT.hubLength * Math.sqrt(Math.min(s.degree, t.degree) - 1);
      // Springs to hubs are weaker: each provision keeps its own group instead of being drawn into the hubs.
      const f = ((d - rest) / d) * alpha * LAYOUT.spring / Math.pow(Math.max(s.degree, t.degree), LAYOUT.hubDamping);
      // The lighter end moves more: a hub is not dragged about by each of its many leaves.
      const ws = t.degree / (s.degree + t.degree), wt = s.degree / (s.degree + t.degree);
      t.vx -= dx * f * 2 * wt; t.vy -= dy * f * 2 * wt;
      s.vx += dx * f * 2 * ws; s.vy += dy * f * 2 * ws;
    }
    // The pull is weaker along the longer side of the drawing area, so that the graph fills a wide window.
    const gx = LAYOUT.gravity * alpha * Math.min(1, 1 / state.aspect), gy = LAYOUT.gravity * alpha * Math.min(1, state.aspect);
    for (const n of nodes) {
      n.vx -= n.x * gx;
      n.vy -= n.y * gy;
      if (n.fixed) { n.vx = n.vy = 0; continue; }
      n.vx *= 0.6; n.vy *= 0.6;
      n.x += Math.max(-50, Math.min(50, n.vx));
      n.y += Math.max(-50, Math.min(50, n.vy));
    }
    state.alpha *= 0.985;
  }

  function frame() {
    // Small graphs take a few steps per frame so they settle quickly; large ones one step per frame.
    const budget = performance.now() + 12;
    let steps = 0;
    do { step(); steps++; } while (steps < 3 && state.alpha > 0.005 && performance.now() < budget);
    // Redrawing thousands of elements costs more than a step: large graphs are redrawn every few frames.
    state.frame = (state.frame || 0) + 1;
    if (state.frame % Math.ceil(state.nodes.length / 1500) === 0 || state.alpha <= 0.005) render();
    if (state.alpha > 0.005) {
      requestAnimationFrame(frame);
    } else {
      state.running = false;
      if (!state.userMoved) fit();
      document.body.dataset.layout = 'settled';
    }
  }

  function reheat(alpha) {
    state.alpha = Math.max(state.alpha, alpha);
    if (!state.running) { state.running = true; requestAnimationFrame(frame); }
  }

  // ---------------------------------------------------------------- view: fit, pan, zoom, drag

  // Size of the drawing area (getBoundingClientRect also works where clientWidth of an <svg> is 0).
  function viewSize() {
    const rect = svg.getBoundingClientRect();
    return { w: rect.width || 800, h: rect.height || 600 };
  }

  function fit() {
    if (!state.nodes.length) return;
    let x0 = Infinity, y0 = Infinity, x1 = -Infinity, y1 = -Infinity;
    for (const n of state.nodes) {
      x0 = Math.min(x0, n.x - 40); y0 = Math.min(y0, n.y - 40);
      x1 = Math.max(x1, n.x + 40); y1 = Math.max(y1, n.y + 60);
    }
    const { w, h } = viewSize();
    const k = Math.min(2, Math.max(0.02, Math.min(w / (x1 - x0), h / (y1 - y0))));
    state.view = { k, x: w / 2 - k * (x0 + x1) / 2, y: h / 2 - k * (y0 + y1) / 2 };
    applyView();
  }

  function toGraph(event) {
    const rect = svg.getBoundingClientRect(), v = state.view;
    return { x: (event.clientX - rect.left - v.x) / v.k, y: (event.clientY - rect.top - v.y) / v.k };
  }

  function startNodeDrag(event, n) {
    event.stopPropagation();
    state.userMoved = true;
    n.element.setPointerCapture(event.pointerId);
    n.fixed = true;
    const move = (e) => {
      const p = toGraph(e);
      n.x = p.x; n.y = p.y;
      reheat(0.1);
      render();
    };
    const up = () => {
      n.element.removeEventListener('pointermove', move);
      n.element.removeEventListener('pointerup', up);
    };
    n.element.addEventListener('pointermove', move);
    n.element.addEventListener('pointerup', up);
  }

  svg.addEventListener('pointerdown', (event) => {
    if (event.target.closest('.node')) return;
    state.userMoved = true;
    svg.setPointerCapture(event.pointerId);
    svg.classList.add('panning');
    const start = { x: event.clientX, y: event.clientY, vx: state.view.x, vy: state.view.y };
    const move = (e) => {
      state.view.x = start.vx + e.clientX - start.x;
      state.view.y = start.vy + e.clientY - start.y;
      applyView();
    };
    const up = () => {
      svg.classList.remove('panning');
      svg.removeEventListener('pointermove', move);
      svg.removeEventListener('pointerup', up);
    };
    svg.addEventListener('pointermove', move);
    svg.addEventListener('pointerup', up);
  });

  svg.addEventListener('wheel', (event) => {
    event.preventDefault();
    state.userMoved = true;
    const rect = svg.getBoundingClientRect(), v = state.view;
    const k = Math.min(8, Math.max(0.02, v.k * Math.exp(-event.deltaY * 0.0015)));
    const px = event.clientX - rect.left, py = event.clientY - rect.top;
    state.view = { k, x: px - ((px - v.x) * k) / v.k, y: py - ((py - v.y) * k) / v.k };
    applyView();
  }, { passive: false });

  $('fit').addEventListener('click', fit);

  // ---------------------------------------------------------------- hover

  function line(parent, label, value) {
    if (!value) return;
    const row = document.createElement('div');
    const b = document.createElement('b');
    b.textContent = label + ': ';
    row.appendChild(b);
    row.appendChild(document.createTextNode(value));
    parent.appendChild(row);
  }

  function describeNode(n) {
    const box = document.createDocumentFragment();
    line(box, 'Label', nodeName(n) || '(anonymous)');
    line(box, 'IRI', n.data.iri);
    line(box, 'Type', n.data.type);
    line(box, 'Comment', text(n.data.comment));
    for (const key of ['union', 'intersection', 'complement', 'equivalent']) {
      const ids = n.data[key] || [];
      if (ids.length) {
        line(box, key[0].toUpperCase() + key.slice(1),
             ids.map((id) => { const m = state.nodes.find((x) => x.id === String(id)); return m ? nodeName(m) || m.id : id; })
               .join(', '));
      }
    }
    return box;
  }

  function describeLink(l) {
    const box = document.createDocumentFragment();
    line(box, 'Label', linkName(l));
    line(box, 'IRI', l.data.iri);
    line(box, 'From', nodeName(l.source) || l.source.data.iri || l.source.id);
    line(box, 'To', nodeName(l.target) || l.target.data.iri || l.target.id);
    line(box, 'Comment', text(l.data.comment));
    return box;
  }

  function hover(element, describe) {
    element.addEventListener('pointerenter', (event) => {
      tooltip.textContent = '';
      tooltip.appendChild(describe());
      tooltip.hidden = false;
      placeTooltip(event);
    });
    element.addEventListener('pointermove', placeTooltip);
    element.addEventListener('pointerleave', () => { tooltip.hidden = true; });
  }

  function placeTooltip(event) {
    tooltip.style.left = Math.min(event.clientX + 14, window.innerWidth - tooltip.offsetWidth - 4) + 'px';
    tooltip.style.top = Math.min(event.clientY + 14, window.innerHeight - tooltip.offsetHeight - 4) + 'px';
  }

  // ---------------------------------------------------------------- search

  function allTexts(value) {
    if (!value) return [];
    return typeof value === 'object' ? Object.values(value).map(String) : [String(value)];
  }

  function search() {
    const query = $('search').value.trim().toLowerCase();
    state.matches = [];
    state.current = -1;
    for (const n of state.nodes) {
      const hit = query !== '' && allTexts(n.data.label).concat([n.data.iri || '']).some((s) => s.toLowerCase().includes(query));
      n.element.classList.toggle('highlight', hit);
      n.element.classList.remove('current');
      if (hit) state.matches.push(n);
    }
    for (const l of state.links) {
      const hit = query !== '' && l.kind === 'property' &&
        allTexts(l.data.label).concat([l.data.iri || '']).some((s) => s.toLowerCase().includes(query));
      l.element.classList.toggle('highlight', hit);
    }
    $('matches').textContent = query === '' ? '' : state.matches.length + (state.matches.length === 1 ? ' match' : ' matches');
    if (state.matches.length) focusMatch(0);
  }

  function focusMatch(index) {
    if (state.current >= 0) state.matches[state.current].element.classList.remove('current');
    state.current = index;
    const n = state.matches[index];
    n.element.classList.add('current');
    const { w, h } = viewSize(), k = Math.max(state.view.k, 0.6);
    state.view = { k, x: w / 2 - k * n.x, y: h / 2 - k * n.y };
    state.userMoved = true;
    applyView();
  }

  $('search').addEventListener('input', search);
  $('search').addEventListener('keydown', (event) => {
    if (event.key === 'Enter' && state.matches.length) focusMatch((state.current + 1) % state.matches.length);
  });

  // ---------------------------------------------------------------- loading

  function message(textValue) {
    const box = $('message');
    box.textContent = textValue;
    box.hidden = !textValue;
  }

  function chooseLanguage(languages) {
    const select = $('language');
    select.textContent = '';
    for (const lang of languages) {
      const option = document.createElement('option');
      option.value = lang;
      option.textContent = lang;
      select.appendChild(option);
    }
    state.language = languages.includes('en') ? 'en' : languages.includes('undefined') ? 'undefined' : languages[0] || 'en';
    select.value = state.language;
    select.hidden = languages.length < 2;
  }

  $('language').addEventListener('change', (event) => {
    state.language = event.target.value;
    draw();
    render();
    search();
  });

  function show(data) {
    let graph;
    try {
      graph = buildGraph(data);
    } catch (err) {
      message('The ontology data cannot be shown: ' + err.message + '.');
      document.body.dataset.state = 'error';
      return;
    }
    state.header = data.header || {};
    chooseLanguage(Array.isArray(state.header.languages) ? state.header.languages.map(String) : []);
    const title = text(state.header.title) || 'Ontology';
    $('title').textContent = title + (state.header.version ? ' (version ' + state.header.version + ')' : '');
    document.title = title + ' \u2013 Vorlex ontology view';
    state.nodes = graph.nodes;
    state.links = graph.links;
    state.userMoved = false;
    draw();
    const area = viewSize();
    state.aspect = Math.min(2.5, Math.max(0.4, area.w / area.h));
    state.alpha = graph.nodes.length ? 1 : 0;
    // Graphs up to several hundred nodes (about a second of work) come to rest before the first paint, so the
    // first picture is the final one; larger ones get a time limit and settle animated.
    const settleFirst = graph.nodes.length ** 2 * 350 <= 1.2e8;
    const until = performance.now() + 1500;
    while (state.alpha > 0.005 && (settleFirst || (state.alpha > 0.03 && performance.now() < until))) step();
    render();
    fit();
    message(graph.nodes.length ? '' : 'The ontology has no classes to draw.');
    document.body.dataset.state = graph.nodes.length ? 'ready' : 'empty';
    // index.html#search=TEXT opens the page with TEXT searched, so a class can be linked to.
    const wanted = /^#search=(.*)$/.exec(window.location.hash);
    if (wanted) {
      $('search').value = decodeURIComponent(wanted[1]);
      search();
    }
    if (state.alpha > 0.005) {
      const alpha = state.alpha;
      state.alpha = 0;
      document.body.dataset.layout = 'moving';
      reheat(alpha);
    } else {
      document.body.dataset.layout = 'settled';
    }
  }

  $('file').addEventListener('change', (event) => {
    const file = event.target.files[0];
    if (!file) return;
    const reader = new FileReader();
    reader.onload = () => {
      try {
        show(JSON.parse(reader.result));
      } catch (err) {
        message('"' + file.name + '" is not a JSON file: ' + err.message);
      }
    };
    reader.onerror = () => message('"' + file.name + '" could not be read.');
    reader.readAsText(file);
  });

  async function start() {
    let data = null;
    try {
      const response = await fetch(DATA_URL, { cache: 'no-store' });
      if (!response.ok) throw new Error('HTTP status ' + response.status);
      data = await response.json();
    } catch (err) {
      data = null; // file:// pages land here: use the script copy of the data
    }
    if (!data && window.VORLEX_ONTOLOGY) data = window.VORLEX_ONTOLOGY;
    if (!data) {
      message('No ontology to show: neither data/vorlex_ontology.json nor data/vorlex_ontology.js could be read. ' +
              'Use "Open JSON\u2026" to pick a VOWL JSON file.');
      document.body.dataset.state = 'error';
      return;
    }
    show(data);
  }

  start();
})();
