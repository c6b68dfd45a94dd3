// Shortens the names in one of the page's scripts (tilestack.js, a pack's loader): terser, with
// Debian's node-terser (NODE_PATH=/usr/share/nodejs). Only Module, which the page and the packs'
// loaders share, keeps its name; everything else is reached through it.
//
//   node web_minify.cjs FILE
"use strict";
const fs = require("fs");
const { minify } = require("terser");

const file = process.argv[2];
minify(fs.readFileSync(file, "utf8"), {
  compress: true,
  mangle: { toplevel: true, reserved: ["Module"] },
  toplevel: true,
})
  .then((result) => fs.writeFileSync(file, result.code))
  .catch((e) => {
    console.error(`web_minify: ${file}: ${e.message}`);
    process.exit(1);
  });
