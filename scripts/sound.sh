# Sourced by the scripts that need sound: starts a private PulseAudio server
# with a null sink in the folder $XDG_RUNTIME_DIR and points PULSE_SERVER at it.
# The null sink without rewinds plays in real time from the first write.
start_null_sink() {
  export PULSE_SERVER="unix:$XDG_RUNTIME_DIR/pulse-native"
  pulseaudio --daemonize=yes -n --exit-idle-time=-1 --disallow-exit=yes \
    --log-target=file:"$XDG_RUNTIME_DIR/pulse.log" \
    --load="module-native-protocol-unix socket=$XDG_RUNTIME_DIR/pulse-native auth-anonymous=1" \
    --load="module-null-sink sink_name=nullsink norewinds=1 sink_properties=device.description=NullSink" \
    >/dev/null 2>&1 || return 1
  for _ in $(seq 50); do pactl info >/dev/null 2>&1 && return 0; sleep 0.1; done
  return 1
}
