#!/usr/bin/env bash
# Installs the Debian packages Quorda builds, tests and benchmarks with.
# Only missing packages are installed; `apt-get update` runs once, and only when something is missing.
set -euo pipefail

packages=(
    build-essential cmake ninja-build ccache pkg-config lld
    libgtest-dev libgmock-dev libbenchmark-dev
    qt6-base-dev libqt6widgets6 libqt6test6 qt6-qpa-plugins # Qt Widgets, QTest and the offscreen platform
    qt6-translations-l10n # Qt's own texts in Czech (file dialogs, standard buttons)
    liblua5.4-dev libsqlite3-dev libjpeg-dev libcurl4-openssl-dev
    pxlib-dev libxlsxwriter-dev libminizip-dev libpq-dev
    libgeos-dev libxml2-dev
    libtiff-dev libgeotiff-dev # the GeoTIFF files of the raster export
    clang libclang-rt-14-dev # `make fuzz`: clang and its libFuzzer runtime
    # independent checkers used by the tests
    libxml2-utils libc-bin shapelib gdal-bin sqlite3
    proj-bin # cct: the reference of the WGS84 to S-JTSK conversion
    libshp-dev # the shapefile import benchmark reads the same files with shapelib
    libgdal-dev # and with OGR, its peer doing the same work (benchmark only)
    libproj-dev # proj_trans: the peer of that conversion in its benchmark
    python3 # the independent Dunel block codec of the Dunel tests; xml.etree writes and compares forest-plan files
    poppler-utils # pdfinfo and pdftoppm read back the PDF files that print to file writes
    locales-all # the Czech locale under which the Qt tests check that numbers keep the decimal point
    crudini # reads back the sharing lock files of set files
    strace # kills a writer at a chosen system call, to see that what it leaves is whole or nothing
    python3-openpyxl # reads back the workbooks the Excel tools write
    python3-xlrd # reads back the old-format sheet of the developer test form
    unrtf # reads back the RTF listings of the text window
    libtiff-tools geotiff-bin # tiffinfo and listgeo read back the exported GeoTIFF files
    libgps-dev # the GPS manager reads gpsd through libgps
    socat gpsd gpsbabel # pseudo-terminal pairs, the gpsd the GPS tests start, NMEA files made from GPX tracks
    libeigen3-dev # the least-squares reference of the collinear transformation's tests
    openssl # certificates of the loopback HTTPS server the version check's tests start
    xvfb # a real X server for looking at the info panel's window
    imagemagick xauth # scripts/make-screenshots.sh: xvfb-run and `import` make the README's pictures
    openbox # the light window manager the README's pictures are made under, as a user's desktop frames the windows
    xdotool # the clicks a user makes in a dialog the pictures show open
    postgresql # initdb, pg_ctl and the server that the client/server database tests start in a temporary folder
)

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "ok installed"; then
        missing+=("$package")
    fi
done

if [ "${#missing[@]}" -eq 0 ]; then
    exit 0
fi

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
