// Sounds for the page's sound tests, worked out on the native headless program: into a game
// whose floors are all joined (every passage open, stairs everywhere) and whose Roamers and
// Tips stand still, player 1 goes down to the flooded floor, which costs him a life, and
// then walks to and fro: each step drowns him a little more (a tone of one tick) until the
// last one ends the game and the winner's sweep follows at once.
'use strict';

const fs = require('fs');
const path = require('path');
const {check, nativeRun} = require('./harness');

const TicksPerSecond = 18.2;
const DrowningSeconds = 1 / TicksPerSecond;
const DrowningSteps = 5;

const drowningLines = {
  seed: 7,
  start: ['ENTER ENTER ENTER', '2', '9 9 ENTER', '3', '9 9 ENTER', '7', '1 0 0 ENTER', '8', '1 0 0 ENTER', 'ENTER',
    'c', 'c'],
  steps: ['d', 'a', 'd', 'a', 'd'],
};

// The native program plays the same lines: the steps drown, one tone each, and the last
// ends the game.
function checkDrowningLines(work) {
  const script = path.join(work, 'drowning.txt');
  const dump = path.join(work, 'drowning.json');
  const tones = path.join(work, 'drowning-tones.txt');
  fs.writeFileSync(script, [...drowningLines.start, 'wait 1', ...drowningLines.steps.flatMap((line) =>
    [line, 'wait 0.5']), 'dump ' + dump, ''].join('\n'));
  nativeRun(['--headless', '--script', script, '--seed', String(drowningLines.seed), '--tone-log', tones]);
  const state = JSON.parse(fs.readFileSync(dump, 'utf8'));
  check(state.screen === 'closing' && state.players[0].lives <= 0, 'the drowning steps end the game');
  const drowning = fs.readFileSync(tones, 'utf8').split('\n').filter((line) => / 100 1$/.test(line))
    .filter((line) => Number(line.split(' ')[0]) > 1);
  check(drowning.length === DrowningSteps, 'each drowning step sounds one tone: ' + drowning.length);
}

module.exports = {drowningLines, checkDrowningLines, DrowningSteps, DrowningSeconds};
