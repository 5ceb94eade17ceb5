# Writes the self-contained page: the HTML template with its two placeholders replaced,
#   <!-- dialgp:style -->   by <style> + the style sheet + </style>
#   <!-- dialgp:script -->  by <script> + the module's script + </script><script> + the page's
#                           script + </script>
# cmake -DTEMPLATE=index.html -DSTYLE=page.css -DMODULE_SCRIPT=module.js -DPAGE_SCRIPT=page.js
#       -DOUTPUT=out.html -P inline_page.cmake
#
# Each placeholder must be there exactly once. An inlined text must not end its element early:
# a style sheet holding "</style", or a script holding "</script" or "<!--" (which changes how
# the browser reads the rest of a script element), stops the build instead of giving a page
# that breaks, and so does a page over 2 MB. The page is written beside OUTPUT and then renamed
# onto it, so that no reader ever sees half a page.
cmake_minimum_required(VERSION 3.25)

foreach(variable TEMPLATE STYLE MODULE_SCRIPT PAGE_SCRIPT OUTPUT)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "inline_page.cmake: -D${variable}=... is missing")
  endif()
endforeach()

file(READ "${TEMPLATE}" page)
file(READ "${STYLE}" style)
file(READ "${MODULE_SCRIPT}" module_script)
file(READ "${PAGE_SCRIPT}" page_script)

function(refuse_closing text closing file)
  string(TOLOWER "${text}" lower)
  string(FIND "${lower}" "${closing}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "inline_page.cmake: ${file} holds \"${closing}\" (at byte ${at}), "
                        "which would end or garble its element in the page")
  endif()
endfunction()
refuse_closing("${style}" "</style" "${STYLE}")
refuse_closing("${module_script}" "</script" "${MODULE_SCRIPT}")
refuse_closing("${module_script}" "<!--" "${MODULE_SCRIPT}")
refuse_closing("${page_script}" "</script" "${PAGE_SCRIPT}")
refuse_closing("${page_script}" "<!--" "${PAGE_SCRIPT}")

# The template split around a placeholder that must occur once: the text before it into
# `before_var`, the text after it into `after_var`.
function(split_at text placeholder before_var after_var)
  string(FIND "${text}" "${placeholder}" first)
  string(FIND "${text}" "${placeholder}" last REVERSE)
  if(first EQUAL -1)
    message(FATAL_ERROR "inline_page.cmake: ${TEMPLATE} has no ${placeholder}")
  endif()
  if(NOT first EQUAL last)
    message(FATAL_ERROR "inline_page.cmake: ${TEMPLATE} has ${placeholder} more than once")
  endif()
  string(LENGTH "${placeholder}" length)
  math(EXPR rest "${first} + ${length}")
  string(SUBSTRING "${text}" 0 ${first} before)
  string(SUBSTRING "${text}" ${rest} -1 after)
  set(${before_var} "${before}" PARENT_SCOPE)
  set(${after_var} "${after}" PARENT_SCOPE)
endfunction()

set(style_placeholder "<!-- dialgp:style -->")
set(script_placeholder "<!-- dialgp:script -->")
string(FIND "${page}" "${style_placeholder}" style_at)
string(FIND "${page}" "${script_placeholder}" script_at)
if(style_at GREATER script_at AND NOT script_at EQUAL -1)
  message(FATAL_ERROR "inline_page.cmake: ${TEMPLATE} has ${script_placeholder} before "
                      "${style_placeholder}")
endif()
split_at("${page}" "${style_placeholder}" head rest)
split_at("${rest}" "${script_placeholder}" middle tail)

# The page is kept within 2 MB, the module's WebAssembly being most of it: a page past that
# has had something inlined that does not belong there.
set(limit 2000000)
string(LENGTH "${head}${style}${middle}${module_script}${page_script}${tail}" size)
if(size GREATER limit)
  string(LENGTH "${style}" style_size)
  string(LENGTH "${module_script}" module_size)
  string(LENGTH "${page_script}" page_size)
  message(FATAL_ERROR "inline_page.cmake: the page would be ${size} bytes, over ${limit}: "
                      "style ${style_size}, module script ${module_size}, page script ${page_size}")
endif()

set(partial "${OUTPUT}.partial")
file(WRITE "${partial}" "${head}<style>${style}</style>")
file(APPEND "${partial}" "${middle}<script>${module_script}</script><script>")
file(APPEND "${partial}" "${page_script}</script>${tail}")
file(RENAME "${partial}" "${OUTPUT}")
