# Sourced by the scripts that need sound: starts a private sound server in
# the folder $XDG_RUNTIME_DIR and points PULSE_SERVER at it.

# PulseAudio with a null sink named "nullsink". The null sink without rewinds
# plays in real time from the first write; "rewinds" as the first argument
# loads the stock sink, which rewinds as hardware sinks with timer-based
# scheduling do.
start_null_sink() {
  local rewinds="norewinds=1"
  [ "${1:-}" = rewinds ] && rewinds=""
  export PULSE_SERVER="unix:$XDG_RUNTIME_DIR/pulse-native"
  pulseaudio --daemonize=yes -n --exit-idle-time=-1 --disallow-exit=yes \
    --log-target=file:"$XDG_RUNTIME_DIR/pulse.log" \
    --load="module-native-protocol-unix socket=$XDG_RUNTIME_DIR/pulse-native auth-anonymous=1" \
    --load="module-null-sink sink_name=nullsink $rewinds sink_properties=device.description=NullSink" \
    >/dev/null 2>&1 || return 1
  for _ in $(seq 50); do pactl info >/dev/null 2>&1 && return 0; sleep 0.1; done
  return 1
}

stop_null_sink() {
  pulseaudio --kill >/dev/null 2>&1 || true
}

# PipeWire with its PulseAudio server and a null sink named "nullsink", on a
# session bus of its own; the PIDs go to $XDG_RUNTIME_DIR/pipewire.pids for
# stop_pipewire. Fails when the packages are not installed.
start_pipewire() {
  command -v pipewire >/dev/null && command -v pipewire-pulse >/dev/null && command -v wireplumber >/dev/null || return 1
  dbus-daemon --session --fork --address="unix:path=$XDG_RUNTIME_DIR/bus" --print-pid=1 > "$XDG_RUNTIME_DIR/pipewire.pids" || return 1
  export DBUS_SESSION_BUS_ADDRESS="unix:path=$XDG_RUNTIME_DIR/bus"
  unset PULSE_SERVER
  pipewire >/dev/null 2>&1 & echo $! >> "$XDG_RUNTIME_DIR/pipewire.pids"
  sleep 1
  wireplumber >/dev/null 2>&1 & echo $! >> "$XDG_RUNTIME_DIR/pipewire.pids"
  pipewire-pulse >/dev/null 2>&1 & echo $! >> "$XDG_RUNTIME_DIR/pipewire.pids"
  export PULSE_SERVER="unix:$XDG_RUNTIME_DIR/pulse/native"
  for _ in $(seq 50); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
  pactl load-module module-null-sink sink_name=nullsink >/dev/null || return 1
  pactl set-default-sink nullsink
}

stop_pipewire() {
  [ -f "$XDG_RUNTIME_DIR/pipewire.pids" ] || return 0
  # The servers first, then the bus.
  for pid in $(tac "$XDG_RUNTIME_DIR/pipewire.pids"); do kill "$pid" 2>/dev/null || true; done
  rm -f "$XDG_RUNTIME_DIR/pipewire.pids"
  unset DBUS_SESSION_BUS_ADDRESS
}
