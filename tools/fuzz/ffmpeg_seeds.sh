#!/usr/bin/env bash
# Muxes short recordings with ffmpeg's own ASF muxer from its lavfi sources,
# as seeds of the fuzz targets that read recordings, beside our writer's: so
# that the fuzzers also start from another writer's header objects, packet
# layout (byte-sized padding fields, sound objects never split, small packets
# of a single payload) and timing.
#
# The track stream: ffmpeg's ASF muxer writes every stream that is not sound
# as a picture stream, and takes any stream that has a codec tag; so the
# sentences go in as a subtitle file (SubRip, copied as it is, tagged), one
# sentence per subtitle, which makes each "$GPRMC" or "$GX" sentence one media
# object of its stream at the subtitle's start time. Mapped third, it is
# stream 3, as in the recorder's files. The preroll cannot be chosen (ffmpeg
# writes 3100 ms and adds it to every presentation time); the start offset
# is varied instead.
#   tools/fuzz/ffmpeg_seeds.sh OUT_DIR
# Writes OUT_DIR/ffmpeg_*.asf. Without ffmpeg it says so and writes nothing.
set -euo pipefail
out=${1:?usage: ffmpeg_seeds.sh OUT_DIR}
if ! command -v ffmpeg >/dev/null 2>&1; then
  echo "fuzz: ffmpeg is not installed: the corpus holds no recordings muxed by ffmpeg"
  exit 0
fi
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Two seconds of sentences as the recorder writes them (without their line
# ends, which a subtitle cannot hold): a fix each second, a G-sensor sample
# each half second.
cat >"$work/track.srt" <<'EOF'
1
00:00:00,000 --> 00:00:00,500
$GX,05,+,FE,-,10,+

2
00:00:00,400 --> 00:00:01,000
$GPRMC,093000.000,A,3539.1234,N,13945.6789,E,10.5,84.4,170524,,,A*6F

3
00:00:00,500 --> 00:00:01,000
$GX,7F,+,80,-,FF,-

4
00:00:01,000 --> 00:00:01,500
$GX,00,+,01,+,1F,+

5
00:00:01,400 --> 00:00:02,000
$GPRMC,093001.000,A,3539.1301,S,13945.6801,W,0,,170524,,,A*55

6
00:00:01,500 --> 00:00:02,000
$GX,C0,-,3F,+,02,+
EOF

# name, video source and size, sound codec ("" for none), then ffmpeg's own options
mux() {
  local name=$1 video=$2 sound=$3
  shift 3
  local inputs=(-f lavfi -i "$video:rate=4:duration=2")
  local maps=(-map 0:v)
  if [ -n "$sound" ]; then
    inputs+=(-f lavfi -i "sine=frequency=440:sample_rate=8000:duration=2")
    maps+=(-map 1:a -map 2:s)
    inputs+=(-i "$work/track.srt")
  else
    # Without sound the sentences are mapped twice, so that stream 3 still
    # carries them (stream 2 is a copy the reader skips).
    inputs+=(-i "$work/track.srt")
    maps+=(-map 1:s -map 1:s)
  fi
  local codecs=(-c:v mjpeg -pix_fmt yuvj420p -c:s copy -tag:s GPS0)
  [ -n "$sound" ] && codecs+=(-c:a "$sound")
  if ! ffmpeg -nostdin -hide_banner -loglevel error -y "${inputs[@]}" "${maps[@]}" "${codecs[@]}" \
    -fflags +bitexact -flags:v +bitexact "$@" -f asf "$work/$name.asf"; then
    echo "fuzz: ffmpeg could not mux $name.asf"
    return 0
  fi
  mv "$work/$name.asf" "$out/ffmpeg_$name.asf"
}

mux av_64x48 testsrc=size=64x48 pcm_s16le
mux av_160x120_titled testsrc2=size=160x120 adpcm_ima_wav -q:v 20 -metadata title=Drive \
  -metadata creation_time=2024-05-17T09:30:00Z
mux v_320x240 testsrc2=size=320x240 "" -q:v 31
mux av_64x48_offset testsrc=size=64x48 adpcm_ima_wav -output_ts_offset 1.5
mux av_64x48_packet1000 testsrc2=size=64x48 pcm_u8 -packet_size 1000
mux v_160x120_packet200 testsrc=size=160x120 "" -q:v 25 -packet_size 200
mux av_64x48_packet8000 testsrc=size=64x48 adpcm_ima_wav -packet_size 8000
