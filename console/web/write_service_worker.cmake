# Writes the page's service worker (OUTPUT) from its template (TEMPLATE) with the list of
# the page's files (FILES, names in FOLDER) and a build name drawn from their contents, so
# that every build whose files differ gets a cache of its own. FILES is one argument, the
# names joined by commas.
string(REPLACE "," ";" FILES "${FILES}")
set(hashes "")
set(names "'./'")
foreach(file ${FILES})
  file(SHA256 ${FOLDER}/${file} hash)
  string(APPEND hashes "${file} ${hash}\n")
  string(APPEND names ", '${file}'")
endforeach()
string(SHA256 all "${hashes}")
string(SUBSTRING ${all} 0 16 BUILD)
set(FILES ${names})
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
