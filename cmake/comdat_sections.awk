# The assembler text of one object as cmake/comdat_sections.sh hands it on. The file is read
# twice (it is given twice): the first reading finds what must stay as it is and names the
# constants, the second writes the text out rewritten.

# The NAME of a line "<tab>.section<tab>.KIND$NAME,...", or "".
# (Or ".text.unlikely.NAME": where GCC optimises the whole program at link time, it puts a
# function that only throws there.)
function named(line,   name) {
  if (line !~ /^\t\.section\t\.([a-z]+\$|text\.unlikely\.)/) return ""
  name = line
  sub(/^\t\.section\t\.([a-z]+\$|text\.unlikely\.)/, "", name)
  sub(/,.*$/, "", name)
  return name
}

# ---- constants ----
# The compiler puts the constants of an object (string texts, numbers: labels .LC0, .LC1, ...)
# together into its shared .rdata, which the linker keeps whole, also for the functions that it
# leaves out, and each object keeps its own copy of a text that many hold (the standard
# library's messages among them). Here each constant goes into a COMDAT of its own named after
# what it holds, and every reference to its label names that symbol instead: so it goes with
# the last function that uses it, and one copy stands for all that are the same. The name is
# two hashes and the length of what the constant holds, and ".linkonce same_contents" has the
# linker compare the copies: two different constants of one name would stop the link instead of
# becoming one. A run of constants that holds an address (of a symbol that may be another one
# in each object) stays as it was.

function isLabel(line) { return line ~ /^\.LC[0-9]+:$/ }
function isAlign(line) { return line ~ /^\t\.(p2)?align[ \t]+[0-9, ]*$/ }
# A line of a constant that holds no address: a text, or numbers.
function isPlainData(line) {
  return line ~ /^\t\.ascii[ \t]+"/ ||
         line ~ /^\t\.(byte|word|value|short|long|quad|space)[ \t]+-?[0-9]+$/
}
# A line that belongs to a run of constants at all.
function inRun(line) {
  return isLabel(line) || line ~ /^\t\.(p2)?align[ \t]/ ||
         line ~ /^\t\.(ascii|byte|word|value|short|long|quad|space)[ \t]/
}

function hashed(text,   i, c, first, second) {
  first = 0
  second = 0
  for (i = 1; i <= length(text); i++) {
    c = code[substr(text, i, 1)]
    first = (first * 131 + c) % 2147483629
    second = (second * 137 + c + 7) % 2147483587
  }
  return sprintf("__brindlemark_constant_%08x%08x%x", first, second, length(text))
}

# First reading: whether the run held is made of constants that hold no address, each an
# optional alignment, its label and its data; if so, the name of each label's constant.
function nameConstants(   i, label, text, labels, n) {
  for (i = 1; i <= held_n;) {
    text = ""
    if (isAlign(held_line[i])) text = held_line[i++]
    if (i > held_n || !isLabel(held_line[i])) return
    label = held_line[i++]
    if (i > held_n || !isPlainData(held_line[i])) return
    while (i <= held_n && isPlainData(held_line[i])) text = text "\n" held_line[i++]
    labels[++n] = substr(label, 1, length(label) - 1)
    keys[n] = hashed(text)
  }
  for (i = 1; i <= n; i++) keyOf[labels[i]] = keys[i]
}

# Second reading: the run held, each constant in its COMDAT, or as it was.
function writeConstants(   i, j, first, label, key, align) {
  for (i = 1; i <= held_n && !isLabel(held_line[i]); i++) {}
  if (i > held_n || !(substr(held_line[i], 1, length(held_line[i]) - 1) in keyOf)) {
    print "\t.section .rdata,\"dr\""
    for (i = 1; i <= held_n; i++) print referencesNamed(held_line[i])
    held_n = 0
    return
  }
  for (i = 1; i <= held_n;) {
    align = ""
    if (isAlign(held_line[i])) align = held_line[i++]
    label = substr(held_line[i], 1, length(held_line[i]) - 1)
    ++i
    first = i
    while (i <= held_n && isPlainData(held_line[i])) ++i
    key = keyOf[label]
    if (key in written) continue  # the same constant twice in this object: written once
    written[key] = 1
    print "\t.section\t.rdata$" key ",\"dr0\""
    print "\t.linkonce same_contents"
    if (align != "") print align
    print "\t.globl\t" key
    print key ":"
    for (j = first; j < i; j++) print held_line[j]
  }
  # What follows is in the shared .rdata again, as the compiler left it.
  print "\t.section .rdata,\"dr\""
  held_n = 0
}

# A line with each label of a named constant replaced by the constant's name: the assembler
# points a reference to a label at its section, which the linker may drop for another
# object's copy, and a reference to a global name at the copy that is kept.
function referencesNamed(line,   out, token) {
  if (line ~ /^\t\.(ascii|string|asciz)/) return line
  out = ""
  while (match(line, /\.LC[0-9]+/)) {
    token = substr(line, RSTART, RLENGTH)
    out = out substr(line, 1, RSTART - 1) ((token in keyOf) ? keyOf[token] : token)
    line = substr(line, RSTART + RLENGTH)
  }
  return out line
}

# ---- leaf functions ----
# Every function gets its entry in the unwind table (.pdata, 12 bytes) and unwind information
# (.xdata, 4 bytes at least) from GCC, also one that saves no register, moves no stack and calls
# nothing (a getter, a destructor that does nothing, a function that only jumps on to another).
# Windows' unwinder needs no entry for such a leaf function: where it finds none, it takes the
# return address from the top of the stack, which is where a function that never moved the
# stack pointer keeps it. So the directives that make the entry (.seh_proc, .seh_endprologue,
# .seh_endproc) are left out of a function whose prologue has no step and which has no
# exception handler, no call, no push or pop and no instruction that writes %rsp (about
# 1,200 of the editor's functions have an entry; a quarter of them are such leaves).
function isLeafStart(line) { return line ~ /^\t\.seh_proc\t/ }
function movesStack(line) {
  return line ~ /^\t\.seh_(pushreg|stackalloc|setframe|savereg|savexmm|pushframe|handler)/ ||
         line ~ /^\t(call|push|pop|enter|leave)/ || line ~ /%rsp$/ || line ~ /^\/APP/ ||
         line ~ /^#APP/
}

BEGIN { for (i = 1; i < 256; i++) code[sprintf("%c", i)] = i }

# ---- first reading ----
# Also the sections that hold a label besides the one they are named after (one of
# hand-written assembly inside a function): those stay as they are, since inside a COMDAT the
# assembler addresses such a label wrongly (the label plus its offset once more).
FNR == NR {
  if (isLeafStart($0)) { proc = $2; leafSoFar = 1 }
  else if (proc != "" && $0 ~ /^\t\.seh_endproc/) { if (leafSoFar) leaf[proc] = 1; proc = "" }
  else if (proc != "" && movesStack($0)) leafSoFar = 0
  if (gathering) {
    if (inRun($0)) { held_line[++held_n] = $0; next }
    nameConstants()
    gathering = 0
  }
  if ($0 ~ /^\t\.section \.rdata,"dr"$/) { gathering = 1; held_n = 0; current = ""; next }
  if ($0 ~ /^\t\.section/ || $0 ~ /^\t\.(text|data|bss)$/) {
    current = named($0)
  } else if (current != "" && $0 ~ /^[ \t]*[A-Za-z_][A-Za-z0-9_$.@]*:/) {
    label = $0
    sub(/^[ \t]*/, "", label)
    sub(/:.*$/, "", label)
    if (label != current) mixed[current] = 1
  }
  next
}
FNR == 1 {
  if (gathering) nameConstants()
  gathering = 0
  held_n = 0
}

# ---- second reading ----
# A run of constants in the shared .rdata, gathered up to the first line that is not one.
gathering {
  if (inRun($0)) { held_line[++held_n] = $0; next }
  writeConstants()
  gathering = 0
}
/^\t\.section \.rdata,"dr"$/ { gathering = 1; held_n = 0; next }

{ $0 = referencesNamed($0) }

# A global function that GCC found the same as another one and made an alias of it (".set
# NAME,OTHER", where it optimises the whole program at link time): the alias is a plain symbol
# in the other's COMDAT, which LLD takes for a second definition of NAME when the standard
# library has one too. NAME becomes a COMDAT of its own that jumps to the other, written at the
# end (after the directive, the text goes on in the section it was in).
/^\t\.def\t[^;]*;\t\.scl\t2;\t\.type\t32;\t\.endef$/ { lastGlobalFunction = $2; sub(/;$/, "", lastGlobalFunction) }
/^\t\.set\t/ {
  alias = $2
  sub(/,.*/, "", alias)
  if (alias == lastGlobalFunction) {
    target = $2
    sub(/^[^,]*,/, "", target)
    thunk[alias] = target
    lastGlobalFunction = ""
    next
  }
}
!/^\t\.(def|set)\t/ { lastGlobalFunction = "" }

# A leaf function's unwind directives left out (see below).
isLeafStart($0) && ($2 in leaf) { inLeaf = 1; next }
inLeaf && $0 ~ /^\t\.seh_endprologue/ { next }
inLeaf && $0 ~ /^\t\.seh_endproc/ { inLeaf = 0; next }

# The line after a section of a function or datum: a COMDAT already, or made one.
held != "" {
  if ($0 !~ /^\t\.linkonce/ && !(heldName in mixed)) {
    # A datum's own alignment is in the text (.align) where it needs one: the section asks for
    # no more, instead of the assembler's 16 bytes.
    if (held ~ /^\t\.section\t\.(rdata|data|bss)\$/) sub(/"$/, "0\"", held)
    print held
    print "\t.linkonce discard"
  } else {
    print held
  }
  held = ""
}
/^\t\.section\t\.text(\$|\.unlikely\.)[^.,][^,]*,"x"$/ {
  sub(/"x"$/, "\"x1\"")
  held = $0
  heldName = named($0)
  next
}
/^\t\.section\t\.(rdata|data|bss)\$[^.,][^,]*,"[a-z]*"$/ { held = $0; heldName = named($0); next }
{ print }
END {
  if (gathering) writeConstants()
  if (held != "") {
    print held
    if (!(heldName in mixed)) print "\t.linkonce discard"
  }
  for (alias in thunk) {
    print "\t.section\t.text$" alias ",\"x1\""
    print "\t.linkonce discard"
    print alias ":"
    print "\tjmp\t" thunk[alias]
  }
}
