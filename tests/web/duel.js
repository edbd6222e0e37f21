// A duel on the built-in building for the page's tests, worked out on the native headless
// program: the options that keep the Roamers and Tips still (a step every 99 s, so the real
// clock of the page cannot change what it shows), player 1 gathering the ground floor's
// weapons and player 2 walking to him (tools/measure/duel_plan.py), and the strikes up to the one
// that ends the game. Each stage comes with the native program's shot of its screen.
'use strict';

const childProcess = require('child_process');
const fs = require('fs');
const path = require('path');
const {check, nativeRun} = require('./harness');

const Seed = 7;
const Options = ['2', '9 9 ENTER', '3', '9 9 ENTER', '4 5'];

function plan(work) {
  const probe = path.join(work, 'probe.txt');
  const start = path.join(work, 'start.json');
  fs.writeFileSync(probe, ['ENTER ENTER ENTER', ...Options, 'ENTER', 'dump ' + start, ''].join('\n'));
  nativeRun(['--headless', '--script', probe, '--seed', String(Seed)]);
  const duelPlan = path.join(__dirname, '..', '..', 'tools', 'measure', 'duel_plan.py');
  const lines = childProcess.execFileSync('python3', [duelPlan, start], {encoding: 'utf8'}).split('\n').filter(Boolean);
  const gather = lines.filter((line) => !line.startsWith('STRIKE ') && !line.startsWith('MEET '));
  const meet = lines.filter((line) => line.startsWith('MEET ')).map((line) => line.slice('MEET '.length));
  const strikes = lines.filter((line) => line.startsWith('STRIKE ')).map((line) => line.slice('STRIKE '.length));
  check(gather.length > 1 && meet.length === 1 && strikes.length > 0, 'the duel plan holds walks and strikes');
  return {gather, meet: meet[0], strikes};
}

// The stages: a name, the key lines that lead to it from the stage before, and the native
// shot of the screen that follows them.
function stages(work) {
  const {gather, meet, strikes} = plan(work);
  const list = [
    {name: 'title', lines: []},
    {name: 'story', lines: ['ENTER']},
    {name: 'keys', lines: ['ENTER']},
    {name: 'options', lines: ['ENTER']},
    {name: 'options set', lines: Options},
    {name: 'game', lines: ['ENTER']},
    {name: 'first moves', lines: gather.slice(0, 1)},
    {name: 'gathered', lines: gather.slice(1)},
    // Player 2's walk to player 1, in his keys (UP, LEFT ...).
    {name: 'met', lines: [meet]},
  ];
  strikes.forEach((line, i) => list.push({name: 'strike ' + (i + 1), lines: [line]}));
  const script = [];
  list.forEach((stage, i) => {
    stage.shot = path.join(work, 'stage-' + i + '.png');
    stage.dump = path.join(work, 'stage-' + i + '.json');
    script.push(...stage.lines, 'shot ' + stage.shot, 'dump ' + stage.dump);
  });
  const file = path.join(work, 'duel.txt');
  fs.writeFileSync(file, script.join('\n') + '\n');
  nativeRun(['--headless', '--script', file, '--seed', String(Seed)]);
  // Only the strikes up to the one that ends the game: a key after it ends the sweep.
  const end = list.findIndex((stage) => JSON.parse(fs.readFileSync(stage.dump, 'utf8')).screen === 'closing');
  check(end > 0, 'the duel reaches the closing screen');
  list[end].name = 'closing';
  return list.slice(0, end + 1);
}

module.exports = {Seed, stages};
