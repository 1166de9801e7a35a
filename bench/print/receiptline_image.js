// Times receiptline's image path (PNG in, ESC/POS bytes out) on the page that
// bench_print wrote with --ticket-png. Prints the median in milliseconds on
// standard output and the details on standard error.
//   node receiptline_image.js PNG_FILE [ITERATIONS]
'use strict';
const fs = require('fs');
const receiptline = require('receiptline');

const png = fs.readFileSync(process.argv[2]);
const iterations = Number(process.argv[3] || 20);
const doc = '{image:' + png.toString('base64') + '}';
const printer = { cpl: 48, encoding: 'multilingual', command: 'escpos' };

let bytes = receiptline.transform(doc, printer); // warm-up
const times = [];
for (let i = 0; i < iterations; i++) {
  const start = process.hrtime.bigint();
  bytes = receiptline.transform(doc, printer);
  times.push(Number(process.hrtime.bigint() - start) / 1e6);
}
times.sort((a, b) => a - b);
const median = times[times.length >> 1];
console.error(`receiptline ${require('receiptline/package.json').version}: PNG ${png.length} bytes -> ` +
  `${bytes.length} command characters; median ${median.toFixed(2)} ms, ` +
  `min ${times[0].toFixed(2)} ms over ${iterations} runs`);
console.log(median.toFixed(3));
