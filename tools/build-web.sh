#!/usr/bin/env bash
# Builds the browser version into build/web/site/: the page, the program (schoolrun.js and
# schoolrun.wasm) and the packed content (content.js and content.data). Any static web server
# can serve the folder: `python3 -m http.server -d build/web/site 8000`. See docs/web.md.
# Needs Debian's emscripten, node-acorn and libharfbuzz-bin (tools/install-deps.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

fail() { echo "build-web: $*" >&2; exit 1; }
command -v emcc >/dev/null || fail "emcc not found: run tools/install-deps.sh (package emscripten)"
command -v hb-subset >/dev/null || fail "hb-subset not found: run tools/install-deps.sh (package libharfbuzz-bin)"
# Emscripten's optimiser loads Debian's acorn from the node modules folder.
acorn=$(dpkg -L node-acorn 2>/dev/null | grep -m1 '/acorn/package.json$' || true)
[ -n "$acorn" ] || fail "node-acorn is not installed: run tools/install-deps.sh"
export NODE_PATH
NODE_PATH=$(dirname "$(dirname "$acorn")")

build=build/web
site=$build/site
staged=$build/site-content
font=${SCHOOLRUN_CJK_FONT:-/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc}
face=${SCHOOLRUN_CJK_FACE:-2} # Noto Sans CJK SC in Debian's collection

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

# The content, with the display font cut down to the characters the game can show: every
# character of the content's JSON texts, and printable ASCII for numbers and names.
rm -rf "$staged"
mkdir -p "$staged/Fonts"
cp -r "$gathered/." "$staged/"
rm -f "$staged"/Fonts/*.ttc
/usr/bin/python3 - "$staged/glyphs.txt" "$staged" <<'PY'
import json, pathlib, sys
chars = {chr(c) for c in range(0x20, 0x7f)}
def walk(value):
    if isinstance(value, str):
        chars.update(value)
    elif isinstance(value, list):
        for v in value: walk(v)
    elif isinstance(value, dict):
        for k, v in value.items():
            walk(k); walk(v)
for file in sorted(pathlib.Path(sys.argv[2]).rglob("*.json")):
    walk(json.loads(file.read_text(encoding="utf-8")))
chars.discard("\n"); chars.discard("\r"); chars.discard("\t")
pathlib.Path(sys.argv[1]).write_text("".join(sorted(chars)), encoding="utf-8")
PY
hb-subset --font-file="$font" --face-index="$face" --text-file="$staged/glyphs.txt" \
  --notdef-outline --no-hinting --desubroutinize -o "$staged/Fonts/SchoolRunIMPACT.otf"
rm "$staged/glyphs.txt"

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
