#!/usr/bin/env bash
# The README's pictures of the forester's road: the release program, started under a virtual X server (Xvfb, one
# 1024×768 screen) with a window manager (openbox) on a scratch copy of the demo root for each step, as a user
# starts it the first time (no window placement saved: the main window takes the screen), walks the road up to that
# step through the tasks' scripts, and the screen is grabbed as it is to docs/road-NN-<name>.png (ImageMagick
# `import`). Nothing moves the windows: they stand where the program and the window manager put them.
#
#   bash scripts/make-screenshots.sh            builds the program (make build-program) and makes every picture
#   bash scripts/make-screenshots.sh 4 9        only the pictures of steps 4 and 9
#
# Each step's start script ends by writing a marker file; the picture is taken once the marker is there and the
# window has had a moment to draw, then the program is stopped. Nothing is written outside docs/ and a temporary
# folder.
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"
make build-program JOBS="${JOBS:-$(nproc)}"
for tool in xvfb-run import openbox xdotool; do
    command -v "$tool" >/dev/null || { echo "missing $tool: run scripts/install-deps.sh" >&2; exit 1; }
done

built="$here/build/release/bin"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$here/docs"

# The steps: number, file name, and the road's Lua lines up to that step (see the README's "First hour").
names=(open import standmap checks repair labels compare xml print reopen)

# The program installed as `make run` runs it, with a Root.ini naming a fresh copy of the demo root, and the
# user's folders inside the scratch folder.
install_program() {
    local place="$1"
    rm -rf "$place"
    mkdir -p "$place/program" "$place/home"
    # Without the info panel (a window of its own over the main window at the start).
    for file in "$built"/quorda "$built"/lib*.so*; do
        [ -e "$file" ] && ln -f "$file" "$place/program/" 2>/dev/null || cp -a "$file" "$place/program/"
    done
    [ -d "$built/symbol" ] && cp -a "$built/symbol" "$place/program/symbol"
    cp -a "$here/demo" "$place/root"
    # The road runs as the editor's data script, before the editor's start script; a forester walks it after the
    # start, so the status line shows the road's last word, not the start's greeting.
    sed -i '/^MainTool.Text = "Grafický editor je připraven"/d' "$place/root/Ryx/EditorStart.zarvo"
    printf '[OPTIONS]\nRootDirectory=%s/\n' "$place/root" >"$place/program/Root.ini"
}

# The road's Lua up to step $1; the last step's lines come after the marker when they open a window that waits.
road_lines() {
    local step="$1" marker="$2" out="$3"
    local done="local znacka = create(\"TStringListElement\")
znacka.NextNameIsValue = \"hotovo\"
znacka.SaveToFile = \"$marker\"
free(znacka)
"
    local zoom="local function Vyrez(x1, y1, x2, y2)
    local r = create(\"TRectEntity\")
    r.MinX = x1
    r.MinY = y1
    r.Width = x2 - x1
    r.Height = y2 - y1
    -- The window keeps the rectangle it was given.
    lesnik.Okno().ElementForProjection = r
end
"
    local lines="local lesnik = require(\"Lesnik\")
$zoom
local celek = lesnik.OtevritLesniCelek(lesnik.Cesta(lesnik.SlozkaRur98))
"
    local after=""
    case "$step" in
    2) after="lesnik.ImportVrstev(lesnik.Cesta(\"Data\\\\Mapa\"))" ;;
    esac
    if [ "$step" -ge 3 ]; then
        lines+="MainTool.ExecuteScript = \"Ryx\\\\Ulohy\\\\Porostni_Mapa.zarvo\"
local linie = lesnik.Data():FindElementByName(\"Porostni_linie\")
local plochy = lesnik.Data():FindElementByName(\"Porostni_skupiny\")
"
    fi
    if [ "$step" -ge 4 ]; then
        lines+="lesnik.KontrolaLiniiPloch(plochy, linie)
lesnik.KontrolaPrekryvu(linie, \"0,01\")
lesnik.KontrolaPriblizeni(linie, \"0,5\")
lesnik.KontrolaUhluVUzlech(linie, \"5\")
"
        [ "$step" -eq 4 ] && lines+="Vyrez(-697300, -1100420, -695700, -1100020)
MainTool.ExecuteScript = \"Ryx\\\\Ulohy\\\\Seznam_Chyb.zarvo\"
"
    fi
    if [ "$step" -ge 5 ]; then
        lines+="lesnik.OdstranitNuloveLinie(linie)
lesnik.OpravaBlizkychVrcholu(linie, \"0,1\")
lesnik.KontrolaLiniiPloch(plochy, linie)
"
        [ "$step" -eq 5 ] && lines+="Vyrez(-696700, -1100300, -696400, -1100100)
"
    fi
    if [ "$step" -ge 6 ]; then
        lines+="lesnik.PopisyPorostu()
"
        [ "$step" -eq 6 ] && lines+="lesnik.VekoveStupne(lesnik.Cesta(lesnik.SlozkaRur98))
lesnik.Okno().ElementForProjection = plochy
"
    fi
    if [ "$step" -ge 7 ]; then
        lines+="lesnik.KontrolaGrafikyATaxu(lesnik.Cesta(lesnik.SlozkaRur98))
"
        [ "$step" -eq 7 ] && lines+="lesnik.Okno().ElementForProjection = plochy
"
    fi
    if [ "$step" -ge 8 ]; then
        lines+="lesnik.ExportXML(\"$scratch/lhc.xml\")
"
        [ "$step" -eq 8 ] && after="MainTool.ExecuteScript = \"Ryx\\\\Ulohy\\\\Export_XML.zarvo\""
    fi
    if [ "$step" -ge 9 ]; then
        [ "$step" -eq 9 ] && after="MainTool.ExecuteScript = \"Ryx\\\\Ulohy\\\\Tisk.zarvo\""
    fi
    printf '%s%s%s\n' "$lines" "$done" "$after" >"$out"
}

# What a user does in the window a step leaves open, before its picture: step 2 chooses the shapefiles' type in
# Import vrstev (below the lists; Down three times from "Dunel objekty") and double-clicks the first shapefile of the
# folder, which adds its line, then widens the dialog so that the lines' columns are whole. The places are the
# dialog's own, over the main window of a 1024×768 screen.
user_actions() {
    case "$1" in
    2) printf '%s\n' \
        'dialog=$(xdotool search --sync --onlyvisible --name "Import vrstev" | head -1)' \
        'xdotool windowactivate --sync "$dialog"' \
        'xdotool mousemove --window "$dialog" 112 368 click 1; sleep 1' \
        'xdotool key Down Down Down Return; sleep 1' \
        'xdotool mousemove --window "$dialog" 40 229 click --repeat 2 1; sleep 1' \
        'xdotool windowmove "$dialog" 8 120 windowsize "$dialog" 1000 470; sleep 1' \
        'xdotool mousemove 1010 750' ;;
    esac
}

# Starts the program under Xvfb and a window manager on the project with the start script, waits for the marker,
# does the user's actions of the step, grabs the screen.
grab() {
    local place="$1" script="$2" marker="$3" picture="$4" actions="${5:-}"
    (
        cd "$place"
        XDG_CONFIG_HOME="$place/config" XDG_DATA_HOME="$place/data" HOME="$place/home" \
            exec xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
                openbox >"$4/openbox.log" 2>&1 &
                manager=$!
                sleep 1
                "$1" "$2" "$3" </dev/null >"$4/program.log" 2>&1 &
                program=$!
                for _ in $(seq 1 600); do
                    [ -e "$5" ] && break
                    kill -0 "$program" 2>/dev/null || break
                    sleep 0.5
                done
                sleep 5
                bash -c "$7" || true
                import -window root -depth 8 "$6"
                kill "$program" 2>/dev/null || true
                wait "$program" 2>/dev/null || true
                kill "$manager" 2>/dev/null || true
            ' grab "$place/program/quorda" "$place/root/Projekty/Demo/Demo.mpr" "$script" "$place" "$marker" \
            "$picture" "$actions"
    )
    [ -e "$marker" ] || { echo "step picture $picture: the road did not reach its end" >&2; tail -20 "$place/program.log" >&2; }
}

start_script() {
    local place="$1" road="$2"
    printf 'MainTool.Options.EditorDataScript = "%s"\n' "$place/road.zarvo" >"$place/start.zarvo"
    { printf 'MainTool.ExecuteScript = "Ryx\\\\EditorData.zarvo"\n'; cat "$road"; } >"$place/road.zarvo"
    echo "$place/start.zarvo"
}

steps=("$@")
[ "${#steps[@]}" -eq 0 ] && steps=(1 2 3 4 5 6 7 8 9 10)
for step in "${steps[@]}"; do
    name="${names[$((step - 1))]}"
    picture="$here/docs/$(printf 'road-%02d-%s.png' "$step" "$name")"
    place="$scratch/step$step"
    install_program "$place"
    marker="$place/hotovo.txt"
    if [ "$step" -eq 10 ]; then
        # The road with save and quit, answered on standard input without a window system; then the program
        # started again on the same project under X shows what came back.
        road_lines 9 "$place/unused.txt" "$place/cesta.lua"
        printf 'lesnik.Prikaz(99)\nlesnik.Prikaz(2)\n' >>"$place/cesta.lua"
        script="$(start_script "$place" "$place/cesta.lua")"
        (cd "$place" && QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$place/config" XDG_DATA_HOME="$place/data" \
            HOME="$place/home" "$place/program/quorda" "$place/root/Projekty/Demo/Demo.mpr" "$script" \
            <<<$'Ano\nAno\nAno\nAno\n' >"$place/first.log" 2>&1) || true
        # That run had no screen but the offscreen one: the main window's place it kept is forgotten, so the start
        # under X takes the screen as the user's, who quit it filling the screen, finds it.
        find "$place/data" "$place/config" "$place/home" -iname '*.ini' -exec \
            sed -i '/^\[MainForm\]/,/^\[/{/^\(Left\|Top\|Width\|Height\)=/d}' {} + 2>/dev/null || true
        printf 'local lesnik = require("Lesnik")\nlocal znacka = create("TStringListElement")\nznacka.NextNameIsValue = "hotovo"\nznacka.SaveToFile = "%s"\nfree(znacka)\n' \
            "$marker" >"$place/znovu.lua"
        script="$(start_script "$place" "$place/znovu.lua")"
    else
        road_lines "$step" "$marker" "$place/cesta.lua"
        script="$(start_script "$place" "$place/cesta.lua")"
    fi
    grab "$place" "$script" "$marker" "$picture" "$(user_actions "$step")"
    echo "$picture"
done
