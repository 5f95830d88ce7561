// Reads QR Codes and Micro QR Codes in PNG files with zxing-wasm, a decoder
// independent of the program's own (another build of ZXing, compiled to
// WebAssembly). Its .wasm is loaded from tests/node_modules: nothing is
// fetched. Prints one line per file: the file's name, a tab, and the hex
// bytes of each symbol read, separated by spaces (nothing when none).
//
//   node zxingwasm-read.mjs FILE.png...
import { readFileSync } from "node:fs";
import { createRequire } from "node:module";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";

const here = dirname(fileURLToPath(import.meta.url));
const require = createRequire(join(here, "..", "package.json"));
const reader = require("zxing-wasm/reader");
const wasmPath = join(dirname(require.resolve("zxing-wasm/reader")), "..", "..", "reader", "zxing_reader.wasm");

await reader.prepareZXingModule({
  overrides: { wasmBinary: readFileSync(wasmPath).buffer },
  fireImmediately: true,
});

for (const file of process.argv.slice(2)) {
  const png = readFileSync(file);
  const results = await reader.readBarcodes(new Blob([png]), {
    formats: ["QRCode", "MicroQRCode"],
    tryHarder: true,
    tryInvert: true,
    maxNumberOfSymbols: 1,
  });
  const read = results.filter((r) => r.isValid).map((r) => Buffer.from(r.bytes).toString("hex"));
  process.stdout.write(`${file}\t${read.join(" ")}\n`);
}
