#!/usr/bin/env bash
# Builds the browser version into build/web/site/: the page, the program (schoolrun.js and
# schoolrun.wasm) and the packed content (content.js and content.data). Any static web server
# can serve the folder: `python3 -m http.server -d build/web/site 8000`. See docs/web.md.
# Needs Debian's emscripten, node-acorn, node-terser, binaryen, libharfbuzz-bin and
# libvorbis-dev (tools/install-deps.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

fail() { echo "build-web: $*" >&2; exit 1; }
command -v emcc >/dev/null || fail "emcc not found: run tools/install-deps.sh (package emscripten)"
command -v hb-subset >/dev/null || fail "hb-subset not found: run tools/install-deps.sh (package libharfbuzz-bin)"
command -v wasm-opt >/dev/null || fail "wasm-opt not found: run tools/install-deps.sh (package binaryen)"
# Emscripten's optimiser loads Debian's acorn from the node modules folder.
acorn=$(dpkg -L node-acorn 2>/dev/null | grep -m1 '/acorn/package.json$' || true)
[ -n "$acorn" ] || fail "node-acorn is not installed: run tools/install-deps.sh"
dpkg -L node-terser 2>/dev/null | grep -q '/terser/package.json$' || fail "node-terser is not installed: run tools/install-deps.sh"
export NODE_PATH
NODE_PATH=$(dirname "$(dirname "$acorn")")

build=build/web
site=$build/site
staged=$build/site-content

start=$(date +%s)
cmake --preset web >/dev/null
cmake --build --preset web -j "${SCHOOLRUN_JOBS:-$(nproc)}"
# The content as the native build gathers it (the source content plus what the build makes,
# such as the synthesised sounds), from a small native build of just those targets: the
# generators must run on this machine, not in the browser.
native=build/web-native
gathered=content
cmake -S . -B "$native" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSCHOOLRUN_TESTS=OFF -DSCHOOLRUN_BENCH=OFF >/dev/null
for target in schoolrun_content schoolrun_sounds; do
  if ninja -C "$native" -t query "$target" >/dev/null 2>&1; then
    cmake --build "$native" --target "$target" -j "${SCHOOLRUN_JOBS:-$(nproc)}" >/dev/null
    gathered=$native/content
  fi
done

# The content as the native build made it: the display font is already cut to the game's
# characters (cmake/Content.cmake) and the sounds are Ogg Vorbis (tools/soundgen).
rm -rf "$staged"
mkdir -p "$staged"
cp -r "$gathered/." "$staged/"
ls "$staged"/Fonts/*.otf >/dev/null 2>&1 || fail "the native build made no display font in $gathered/Fonts (hb-subset, fonts-noto-cjk)"
# The JSON without its indentation (a third of the packed content's gzipped size): the same
# values and key order, so the content reads the same, and its errors name the same places.
/usr/bin/python3 - "$staged" <<'PY' || fail "a JSON file of the content does not parse"
import json, pathlib, sys
def unique(pairs):
    keys = [k for k, _ in pairs]
    if len(keys) != len(set(keys)):
        raise ValueError("a key twice in one object")
    return dict(pairs)
for file in sorted(pathlib.Path(sys.argv[1]).rglob("*.json")):
    try:
        value = json.loads(file.read_text(encoding="utf-8"), object_pairs_hook=unique)
    except ValueError as e:
        # Left as it is: the game reports it, naming the file, as it would on the desktop.
        print(f"build-web: {file}: {e}; packed unchanged", file=sys.stderr)
        continue
    file.write_text(json.dumps(value, ensure_ascii=False, separators=(",", ":")), encoding="utf-8")
PY

rm -rf "$site"
mkdir -p "$site"
python3 /usr/share/emscripten/tools/file_packager.py "$site/content.data" --preload "$staged@/content" \
  --js-output="$site/content.js" --no-node >/dev/null 2>&1 || fail "file_packager could not pack $staged"
cp web/index.html web/loader.js "$site/"

# The browser tests' extra scenes (the renderer's test scenes), packed beside the site, never
# into it: tests/web serves this package instead of the site's under /testing/.
testing=$build/test-content
rm -rf "$testing"
mkdir -p "$testing/staged/Tests"
cp -r "$staged/." "$testing/staged/"
cp -r tests/render/content/Scenes "$testing/staged/Tests/"
python3 /usr/share/emscripten/tools/file_packager.py "$testing/content.data" --preload "$testing/staged@/content" \
  --js-output="$testing/content.js" --no-node >/dev/null 2>&1 || fail "file_packager could not pack $testing/staged"
rm -rf "$testing/staged"
cp "$build/web-program/schoolrun.js" "$build/web-program/schoolrun.wasm" "$site/"
# The scripts minified (a fifth of their gzipped size): names shortened and dead code dropped,
# every property name kept, so the page, the content package and the tests reach the same
# Module.FS and Module.ccall. The program's script shares nothing with the page but Module, so
# its top-level names are shortened too; the page's and the package's keep theirs. Emscripten's
# own minifier is Closure, which Debian's is too old for (docs/web.md).
node - "$site" <<'JS' || fail "terser could not minify the scripts"
const { minify } = require("terser");
const fs = require("fs");
const path = require("path");
const own = { compress: { passes: 2, toplevel: true }, mangle: { toplevel: true, reserved: ["Module"] } };
const shared = { compress: { passes: 2 }, mangle: true };
(async () => {
  for (const [file, options] of [["schoolrun.js", own], ["content.js", shared], ["loader.js", shared]]) {
    const at = path.join(process.argv[2], file);
    const out = await minify(fs.readFileSync(at, "utf8"), { ecma: 2020, ...options });
    fs.writeFileSync(at, out.code);
  }
})().catch((e) => { console.error(e.message); process.exit(1); });
JS
# One more size pass of Debian's binaryen over what emcc's own wasm-opt left (a few KB), on
# the plain features emcc 3.1.6 emits.
wasm-opt -Oz --converge --mvp-features --enable-mutable-globals "$site/schoolrun.wasm" -o "$site/schoolrun.wasm"

# The web app: its manifest and icons (tools/make-icons.py draws them), and the offline
# worker with this build's id (a hash of every file it keeps) and file list written in.
cp web/manifest.webmanifest "$site/"
cp -r web/icons "$site/"
files=$(cd "$site" && find . -type f ! -name sw.js | sed 's|^\./||' | LC_ALL=C sort)
id=$(cd "$site" && for f in $files; do printf '%s\n' "$f"; sha256sum < "$f"; done | sha256sum | cut -c1-16)
list=$(printf '%s\n' $files | python3 -c 'import json, sys; print(json.dumps(sys.stdin.read().split()))')
python3 - "$site/sw.js" "$id" "$list" <<'PY'
import pathlib, sys
text = pathlib.Path("web/sw.js").read_text(encoding="utf-8")
text = text.replace('"@BUILD@"', '"' + sys.argv[2] + '"').replace("@FILES@", sys.argv[3])
pathlib.Path(sys.argv[1]).write_text(text, encoding="utf-8")
PY

echo "build-web: $site ready in $(($(date +%s) - start)) s; download sizes in bytes:"
echo "build-web: build $id"
for f in index.html loader.js sw.js schoolrun.js schoolrun.wasm content.js content.data; do
  printf '  %-16s %9d  (gzip %d)\n' "$f" "$(stat -c %s "$site/$f")" "$(gzip -9 -c "$site/$f" | wc -c)"
done
