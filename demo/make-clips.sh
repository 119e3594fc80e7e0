#!/usr/bin/env bash
# Makes the demo clips from the ffmpeg command's built-in test sources, and a thumbnail of each.
#   make-clips.sh OUTDIR          the demo clips (movies/*.mp4, thumbnails/*.jpg)
#   make-clips.sh --bench OUTDIR  the 20-second 1080p clip of the playback benchmark
set -euo pipefail
ff=(ffmpeg -y -hide_banner -loglevel error -nostdin)
x264=(-c:v libx264 -preset veryfast -pix_fmt yuv420p -movflags +faststart)

if [ "${1:-}" = "--bench" ]; then
  out="$2"; mkdir -p "$out"
  "${ff[@]}" -f lavfi -i "testsrc2=size=1920x1080:rate=30:duration=20" \
    -f lavfi -i "sine=frequency=330:sample_rate=48000:duration=20" \
    "${x264[@]}" -c:a aac -b:a 128k -shortest "$out/playback-1080p.mp4"
  exit 0
fi

out="$1"
mkdir -p "$out/movies" "$out/thumbnails"
# name  source                                     rate  seconds  sound
clip() {
  local name="$1" src="$2" rate="$3" secs="$4" sound="$5"
  local audio=(-an)
  local inputs=(-f lavfi -i "$src=size=640x360:rate=$rate:duration=$secs")
  [ "$src" = mandelbrot ] && inputs=(-f lavfi -i "mandelbrot=size=640x360:rate=$rate" -t "$secs")
  if [ "$sound" = yes ]; then
    inputs+=(-f lavfi -i "sine=frequency=440:sample_rate=44100:duration=$secs")
    audio=(-c:a aac -b:a 96k -shortest)
  fi
  "${ff[@]}" "${inputs[@]}" "${x264[@]}" "${audio[@]}" "$out/movies/$name.mp4"
  "${ff[@]}" -ss 1 -i "$out/movies/$name.mp4" -frames:v 1 -vf scale=160:90 -q:v 4 "$out/thumbnails/$name.jpg"
}
clip open  testsrc2   30 3 yes
clip close smptebars  30 3 no
clip side  mandelbrot 25 3 no
clip chew  testsrc2   30 2 no
