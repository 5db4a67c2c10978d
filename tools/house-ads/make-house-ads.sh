#!/usr/bin/env bash
# Draws the house advertisements of content/ads (banner strips, interstitial cards and the
# rewarded clips) with ffmpeg's lavfi sources and drawtext. Needs Debian's ffmpeg and
# fonts-dejavu-core (apt-get install ffmpeg fonts-dejavu-core). The outputs are committed; run
# this again only after changing it:   tools/house-ads/make-house-ads.sh [content/ads]
set -euo pipefail

out="${1:-$(dirname "$0")/../../content/ads}"
bold=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
regular=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
command -v ffmpeg >/dev/null || { echo "make-house-ads: ffmpeg is missing (apt-get install ffmpeg)" >&2; exit 1; }
[ -f "$bold" ] || { echo "make-house-ads: $bold is missing (apt-get install fonts-dejavu-core)" >&2; exit 1; }
mkdir -p "$out"

# Three maze rings with gaps, as on the game's boards, centred at (cx, cy) with radius unit u.
rings() {  # cx cy u colour
  local cx=$1 cy=$2 u=$3
  printf "drawbox=x=%d:y=%d:w=%d:h=%d:color=%s:t=6," $((cx - 3*u)) $((cy - 3*u)) $((6*u)) $((6*u)) "$4"
  printf "drawbox=x=%d:y=%d:w=%d:h=%d:color=%s:t=6," $((cx - 2*u)) $((cy - 2*u)) $((4*u)) $((4*u)) "$4"
  printf "drawbox=x=%d:y=%d:w=%d:h=%d:color=%s:t=6," $((cx - u)) $((cy - u)) $((2*u)) $((2*u)) "$4"
  # gaps in the walls and a ball
  printf "drawbox=x=%d:y=%d:w=%d:h=14:color=%s:t=fill," $((cx - u/3)) $((cy - 3*u - 4)) $((2*u/3)) "$5"
  printf "drawbox=x=%d:y=%d:w=%d:h=14:color=%s:t=fill," $((cx - u/3)) $((cy + 2*u - 10)) $((2*u/3)) "$5"
  printf "drawbox=x=%d:y=%d:w=%d:h=%d:color=0xffeb04:t=fill" $((cx + 2*u + u/4)) $((cy - u/4)) $((u/2)) $((u/2))
}

# picture NAME WIDTH HEIGHT FROM TO TITLE SUBTITLE BUTTON: a card (tall) or a strip (under 200 high)
picture() {
  local name=$1 w=$2 h=$3 from=$4 to=$5 title=$6 subtitle=$7 button=$8
  local big small bw bh bx by tx rings_at
  if [ "$h" -lt 200 ]; then  # strip: text on the left, the button on the right
    big=$((h * 30 / 100)); small=$((h * 17 / 100)); bw=$((w / 6)); bh=$((h * 44 / 100))
    bx=$((w - bw - h / 5)); by=$(((h - bh) / 2)); tx=$((h / 5))
    rings_at="$(rings $((bx - h * 6 / 10)) $((h / 2)) $((h / 9)) white@0.85 "$to")"
  else  # card: title, subtitle and button on the left, a maze on the right
    big=$((h / 12)); small=$((h / 24)); bw=$((w * 28 / 100)); bh=$((h / 9))
    bx=$((w / 16)); by=$((h - h / 6 - bh)); tx=$((w / 16))
    rings_at="$(rings $((w * 82 / 100)) $((h / 2)) $((h / 12)) white@0.85 "$to")"
  fi
  ffmpeg -v error -y -f lavfi -i "gradients=s=${w}x${h}:c0=${from}:c1=${to}:x0=0:y0=0:x1=${w}:y1=${h}:d=1:r=1" \
    -vf "$rings_at,\
drawtext=fontfile=$bold:text='$title':fontcolor=white:fontsize=$big:x=$tx:y=h*0.16,\
drawtext=fontfile=$regular:text='$subtitle':fontcolor=white@0.92:fontsize=$small:x=$tx:y=h*0.16+$big*1.4,\
drawbox=x=$bx:y=$by:w=$bw:h=$bh:color=0xffeb04:t=fill,\
drawtext=fontfile=$bold:text='$button':fontcolor=white:borderw=1:bordercolor=0x806000:fontsize=$((bh / 2)):x=$bx+($bw-tw)/2:y=$by+($bh-th)/2" \
    -frames:v 1 "$out/$name"
}

# clip NAME SECONDS FROM TO TITLE SUBTITLE
clip() {
  local name=$1 seconds=$2 from=$3 to=$4 title=$5 subtitle=$6
  ffmpeg -v error -y -f lavfi \
    -i "gradients=s=640x360:c0=${from}:c1=${to}:x0=0:y0=0:x1=640:y1=360:speed=0.015:d=${seconds}:r=15" \
    -vf "$(rings 530 200 30 white@0.8 "$to"),\
drawbox=x=520+80*cos(t*1.3):y=190+80*sin(t*1.3):w=22:h=22:color=0xffeb04:t=fill,\
drawtext=fontfile=$bold:text='$title':fontcolor=white:fontsize=32:x=28:y=60:alpha='min(1,t/1.5)',\
drawtext=fontfile=$regular:text='$subtitle':fontcolor=white:fontsize=19:x=28:y=110:alpha='min(1,max(0,(t-1.5)/1.5))',\
drawtext=fontfile=$bold:text='Only in Luvora':fontcolor=0xffeb04:fontsize=26:x=28:y=290:alpha='min(1,max(0,(t-$seconds+4)/1.5))'" \
    -c:v libvpx-vp9 -b:v 110k -deadline good -cpu-used 4 -pix_fmt yuv420p -an "$out/$name"
}

picture banner-skins.png 640 100 0x3a1c71 0xd76d77 'New skins in the shop' 'Glass balls, neon mazes, video backdrops' 'Shop'
picture banner-endless.png 640 100 0x0f4c75 0x3282b8 'Endless mode' 'Your maze, your balls, your minutes' 'Play'
picture banner-leaderboard.png 640 100 0x1e5128 0x4e9f3d 'Climb the leaderboard' 'Every win counts toward your rank' 'Ranks'
picture interstitial-skins.png 1280 720 0x3a1c71 0xd76d77 'New skins in the shop' 'Glass balls, glowing neon mazes and moving backdrops' 'Open the shop'
picture interstitial-endless.png 1280 720 0x0f4c75 0x3282b8 'Endless mode' 'Pick a shape, a ball count and the minutes' 'Play endless'
picture interstitial-leaderboard.png 1280 720 0x1e5128 0x4e9f3d 'Climb the leaderboard' 'Win levels, earn experience, pass your friends' 'See the ranks'
clip clip-skins.webm 12 0x3a1c71 0xd76d77 'New skins in the shop' 'Glass balls, neon mazes, video backdrops'
clip clip-endless.webm 12 0x0f4c75 0x3282b8 'Endless mode' 'Your maze, your balls, your minutes'
ls -l "$out"
