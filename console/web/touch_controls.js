// Touch controls for the players who play on this device: for each, a direction pad (a
// thumb slides from one direction to the next; held, it walks as a held key does), floor
// up and down, take, inventory, use, and end (held a second); for the options screen the
// digits, Enter and Esc. A player's controls act as a pad of that player: they send the
// buttons of the Gamepad API's standard layout, and the console turns them into the game's
// keys through the one pad table, whatever the screen. The page places the two sides; a
// page that plays one player shows one.
//
//   const controls = TouchControls.create({players: [1, 2], press, key});
//   press(player, button, down)   a button of the standard layout went down or up
//   key(code)                     a key of the keypad, by KeyboardEvent.code
//   controls.sides                {left, right}: the elements to place beside the picture
//   controls.setMode(mode)        'wait' | 'menu' | 'play' | 'off': what the screen takes
'use strict';

window.TouchControls = (() => {
  const Up = 12, Down = 13, Left = 14, Right = 15;
  const FloorUp = 5, FloorDown = 4, Take = 0, Inventory = 2, Use = 1, End = 8;
  // The middle of the direction pad, as a share of its half width, where a thumb points
  // nowhere.
  const DeadCentre = 0.25;

  const PlayButtons = [
    {button: FloorUp, label: 'Floor ▲', name: 'floor-up'},
    {button: FloorDown, label: 'Floor ▼', name: 'floor-down'},
    {button: Take, label: 'Take', name: 'take'},
    {button: Inventory, label: 'Items', name: 'inventory'},
    {button: Use, label: 'Use', name: 'use'},
    {button: End, label: 'End (hold)', name: 'end'},
  ];
  const Keypad = {
    left: ['1', '2', '3', '4', '5', '6', '7', '8', '9', '0', '.'],
    right: [['Enter', 'Enter'], ['Esc', 'Escape'], ['⌫', 'Backspace']],
  };

  function element(tag, className, text) {
    const made = document.createElement(tag);
    if (className) made.className = className;
    if (text !== undefined) made.textContent = text;
    return made;
  }

  // The pointers that hold this element, each released once whatever ends it.
  function holdable(target, onDown, onUp) {
    const held = new Set();
    target.addEventListener('pointerdown', (event) => {
      event.preventDefault();
      target.setPointerCapture && target.setPointerCapture(event.pointerId);
      if (held.size === 0) onDown(event);
      held.add(event.pointerId);
      target.classList.add('held');
    });
    const up = (event) => {
      if (!held.delete(event.pointerId)) return;
      if (held.size === 0) {
        target.classList.remove('held');
        onUp(event);
      }
    };
    for (const name of ['pointerup', 'pointercancel', 'lostpointercapture']) target.addEventListener(name, up);
  }

  // The direction a point on the pad stands for, or 0 in its middle.
  function directionAt(pad, event) {
    const box = pad.getBoundingClientRect();
    const x = (event.clientX - box.left) / box.width * 2 - 1;
    const y = (event.clientY - box.top) / box.height * 2 - 1;
    if (Math.max(Math.abs(x), Math.abs(y)) < DeadCentre) return 0;
    if (Math.abs(x) > Math.abs(y)) return x > 0 ? Right : Left;
    return y > 0 ? Down : Up;
  }

  function directionPad(player, press) {
    const pad = element('div', 'touch-pad');
    pad.dataset.player = player;
    for (const [name, label] of [['up', '▲'], ['left', '◀'], ['right', '▶'], ['down', '▼']]) {
      pad.appendChild(element('span', 'touch-arrow touch-arrow-' + name, label));
    }
    // Each thumb on the pad points one way; the pad holds the way of the last one that moved.
    const thumbs = new Map();
    let held = 0;
    const hold = (direction) => {
      if (direction === held) return;
      if (held) press(player, held, false);
      held = direction;
      if (held) press(player, held, true);
      pad.dataset.held = held ? {[Up]: 'up', [Down]: 'down', [Left]: 'left', [Right]: 'right'}[held] : '';
    };
    pad.addEventListener('pointerdown', (event) => {
      event.preventDefault();
      pad.setPointerCapture && pad.setPointerCapture(event.pointerId);
      thumbs.set(event.pointerId, directionAt(pad, event));
      hold(thumbs.get(event.pointerId));
    });
    pad.addEventListener('pointermove', (event) => {
      if (!thumbs.has(event.pointerId)) return;
      event.preventDefault();
      thumbs.set(event.pointerId, directionAt(pad, event));
      hold(thumbs.get(event.pointerId));
    });
    const up = (event) => {
      if (!thumbs.delete(event.pointerId)) return;
      const left = [...thumbs.values()];
      hold(left.length > 0 ? left[left.length - 1] : 0);
    };
    for (const name of ['pointerup', 'pointercancel', 'lostpointercapture']) pad.addEventListener(name, up);
    return pad;
  }

  function playerSide(player, press) {
    const side = element('div', 'touch-play');
    side.appendChild(element('div', 'touch-who', 'Player ' + player));
    side.appendChild(directionPad(player, press));
    const buttons = element('div', 'touch-buttons');
    for (const {button, label, name} of PlayButtons) {
      const made = element('button', 'touch-button touch-' + name, label);
      made.type = 'button';
      made.tabIndex = -1;
      made.dataset.player = player;
      holdable(made, () => press(player, button, true), () => press(player, button, false));
      buttons.appendChild(made);
    }
    side.appendChild(buttons);
    return side;
  }

  function keypadPart(keys, key) {
    const part = element('div', 'touch-keypad');
    for (const entry of keys) {
      const [label, code] = Array.isArray(entry) ? entry : [entry, entry === '.' ? 'Period' : 'Digit' + entry];
      const made = element('button', 'touch-key', label);
      made.type = 'button';
      made.tabIndex = -1;
      made.dataset.code = code;
      holdable(made, () => key(code), () => {});
      part.appendChild(made);
    }
    return part;
  }

  function create({players, press, key}) {
    const sides = {left: element('div', 'touch-side touch-left'), right: element('div', 'touch-side touch-right')};
    const play = {};
    // Player 1 on the left; a lone player 2 (a guest's page) on the right.
    for (const player of players) {
      (player === 1 ? sides.left : sides.right).appendChild(play[player] = playerSide(player, press));
    }
    const keypad = {left: keypadPart(Keypad.left, key), right: keypadPart(Keypad.right, key)};
    if (players.length === 1) {
      // One side holds the whole keypad.
      const only = players[0] === 1 ? sides.left : sides.right;
      only.appendChild(keypad.left);
      only.appendChild(keypad.right);
    } else {
      sides.left.appendChild(keypad.left);
      sides.right.appendChild(keypad.right);
    }
    let mode = 'off';
    function setMode(next) {
      mode = next;
      for (const side of Object.values(play)) side.hidden = mode === 'menu';
      keypad.left.hidden = keypad.right.hidden = mode !== 'menu';
      for (const side of Object.values(sides)) side.dataset.mode = mode;
    }
    setMode('wait');
    return {sides, setMode, mode: () => mode};
  }

  return {create, Buttons: {Up, Down, Left, Right, FloorUp, FloorDown, Take, Inventory, Use, End}};
})();
