# Sourced by the scripts that run Windows binaries: a private 32-bit Wine
# prefix inside the build folder, quiet, without Mono or Gecko prompts.
QUENDRA_ROOT=${QUENDRA_ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}
export WINEPREFIX=${WINEPREFIX:-$QUENDRA_ROOT/build/wineprefix}
export WINEARCH=win32
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree=;mshtml="

# Creates the prefix once. Xvfb has no window manager, so Wine must manage
# and decorate its windows itself, or a maximised window loses its size.
wine_prefix_ready() {
  if [ -f "$WINEPREFIX/.quendra-ready" ]; then return 0; fi
  mkdir -p "$(dirname "$WINEPREFIX")"
  wineboot -i >/dev/null 2>&1 || true
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /d N /f >/dev/null 2>&1
  wineserver -w
  touch "$WINEPREFIX/.quendra-ready"
}

# A persistent server makes each Wine process start in hundredths of a
# second instead of seconds.
wine_server_start() {
  # Fails when a server already runs for this prefix, which is as good.
  wineserver -p 60 2>/dev/null || true
  # Start Wine's own background processes now, detached from any pipe:
  # started by the first test, they would inherit its output pipe and keep
  # it open, so that CTest would wait for them until its timeout.
  wine cmd.exe /c exit </dev/null >/dev/null 2>&1 || true
}
wine_server_stop() { wineserver -k >/dev/null 2>&1 || true; }
