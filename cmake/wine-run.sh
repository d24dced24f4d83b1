#!/bin/sh
# Runs a Win32 test program under Wine with the project's prefix and settings.
: "${WINEPREFIX:=${XDG_CACHE_HOME:-$HOME/.cache}/pelmirant-wine}"
export WINEPREFIX WINEARCH=win32
export WINEDEBUG="${WINEDEBUG:--all}" WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
export LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8
exec wine "$@"
