# Writes the content file into the data folder with the album's absolute path in place of its marker.
# cmake -DIN=... -DOUT=... -DALBUM=... -P WriteContent.cmake
file(READ ${IN} content)
string(REPLACE "@DEMO_ALBUM_FOLDER@" "${ALBUM}" content "${content}")
file(WRITE ${OUT}.tmp "${content}")
file(RENAME ${OUT}.tmp ${OUT})
