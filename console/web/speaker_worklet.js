// The page's speaker on the browser's audio thread: each render quantum it pulls its
// samples from the program's tone stream (speaker.wasm, compiled on the page and handed
// over), as the window's audio device pulls them from the same stream.
//
// Messages from the page (page_speaker.js): {tone: [start, seconds, frequency, newSound],
// offset} queues a tone. `offset` turns the wall clock (Date.now, in seconds) into the
// console's: a pull happens at that moment, as a device's callback does.
const JumpSeconds = 0.05;

class Speaker extends AudioWorkletProcessor {
  constructor(options) {
    super();
    const imports = {};
    // The stream calls nothing outside itself; what its C library could call ends in an error.
    for (const wanted of WebAssembly.Module.imports(options.processorOptions.module)) {
      imports[wanted.module] = imports[wanted.module] || {};
      imports[wanted.module][wanted.name] = () => {
        throw new Error('speaker: ' + wanted.name);
      };
    }
    this.stream = new WebAssembly.Instance(options.processorOptions.module, imports).exports;
    this.stream._initialize();
    this.stream.SpeakerStart(sampleRate);
    this.offset = options.processorOptions.offset || 0;
    this.port.onmessage = (event) => this.take(event.data);
  }

  take(message) {
    // A clock that jumped (the page's clock was set anew) is a device to learn anew.
    const jumped = message.offset !== undefined && Math.abs(message.offset - this.offset) > JumpSeconds;
    if (message.offset !== undefined) this.offset = message.offset;
    if (jumped) this.stream.SpeakerStart(sampleRate);
    if (message.tone) {
      const [start, seconds, frequency, newSound] = message.tone;
      this.stream.SpeakerAdd(start, seconds, frequency, newSound ? 1 : 0);
    }
  }

  process(inputs, outputs) {
    const output = outputs[0][0];
    const now = Date.now() / 1000 + this.offset;
    const at = this.stream.SpeakerFill(output.length, now);
    output.set(new Float32Array(this.stream.memory.buffer, at, output.length));
    for (let channel = 1; channel < outputs[0].length; ++channel) outputs[0][channel].set(output);
    return true;
  }
}

registerProcessor('snorvels-speaker', Speaker);
