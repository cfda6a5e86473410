" Checks the generated vim syntax file headless, the way vim shows a file:
"   HDAS_LINES=... HDAS_EXAMPLES="a.asm b.asm" HDAS_RESULT=out HDAS_MODELINE=file \
"   vim -N -u NONE -i NONE -es --cmd 'set rtp^=editors/vim' -S vim_check.vim
" The test lines (from hdas_reference --test-lines) must give every mnemonic the mnemonic
" group, labels, registers, numbers, strings, file names and comments theirs; every example must load
" with its comment lines as comments and its known mnemonics as mnemonics; a file with a
" modeline must be detected. The failures are written to HDAS_RESULT; vim exits with 1
" when there is any.
set nomore
filetype on
syntax on
let s:failures = []
let s:statement = '\v^(\s*%(([A-Za-z@_][A-Za-z0-9@_]*):)?\s*)(\S+)'

function! s:Expect(where, lnum, from, to, group) abort
  for c in range(a:from, a:to - 1)
    let name = synIDattr(synID(a:lnum, c + 1, 1), 'name')
    if name !=# a:group
      call add(s:failures, printf('%s: ''%s'' at %d: %s expected, got %s', a:where,
            \ getline(a:lnum)[a:from : a:to - 1], c, a:group, name))
      return
    endif
  endfor
endfunction

function! s:At(line, text) abort
  return stridx(a:line, a:text)
endfunction

" The test lines
execute 'edit ' . fnameescape($HDAS_LINES)
set filetype=hd61700
let s:mnemonics = {}
let s:checks = index(getline(1, '$'), '; checks') + 1
for n in range(1, line('$'))
  let line = getline(n)
  let where = 'test line ' . n
  if n < s:checks
    let m = matchlist(line, s:statement)
    let s:mnemonics[toupper(m[3])] = 1
    call s:Expect(where, n, len(m[1]), len(m[1]) + len(m[3]), 'hd61700Mnemonic')
    if m[2] !=# ''
      call s:Expect(where, n, s:At(line, m[2]), s:At(line, m[2]) + len(m[2]), 'hd61700Label')
    endif
    call s:Expect(where, n, s:At(line, '$1'), s:At(line, '$1') + 2, 'hd61700Register')
    if s:At(line, ';') >= 0
      call s:Expect(where, n, s:At(line, ';'), len(line), 'hd61700Comment')
    endif
    if s:At(line, '&H1F') >= 0
      call s:Expect(where, n, s:At(line, '&H1F'), s:At(line, '&H1F') + 4, 'hd61700Number')
    endif
  elseif s:At(line, '"A;B"') >= 0
    call s:Expect(where, n, s:At(line, '"A;B"'), s:At(line, '"A;B"') + 5, 'hd61700String')
    call s:Expect(where, n, s:At(line, '&H1F'), s:At(line, '&H1F') + 4, 'hd61700Number')
    call s:Expect(where, n, strridx(line, ';'), len(line), 'hd61700Comment')
    call s:Expect(where, n, s:At(line, 'DB'), s:At(line, 'DB') + 2, 'hd61700Directive')
  elseif s:At(line, '#INCLUDE (') >= 0
    " A file name is one word: neither its "/" nor its digits stand apart.
    call s:Expect(where, n, s:At(line, '#INCLUDE'), s:At(line, '#INCLUDE') + 8, 'hd61700PreProc')
    call s:Expect(where, n, s:At(line, 'lib/'), s:At(line, ')'), 'hd61700FileName')
    call s:Expect(where, n, s:At(line, ';'), len(line), 'hd61700Comment')
  endif
endfor
if len(s:mnemonics) < 140
  call add(s:failures, 'only ' . len(s:mnemonics) . ' mnemonics in the test lines')
endif

" The examples
let s:lines = 0
for file in split($HDAS_EXAMPLES)
  execute 'edit ' . fnameescape(file)
  set filetype=hd61700
  for n in range(1, line('$'))
    let line = getline(n)
    let where = fnamemodify(file, ':t') . ':' . n
    let s:lines += 1
    if line =~# '^\s*;'
      call s:Expect(where, n, s:At(line, ';'), len(line), 'hd61700Comment')
    endif
    let m = matchlist(line, s:statement)
    if !empty(m) && m[3][0] !=# ';' && has_key(s:mnemonics, toupper(m[3]))
      call s:Expect(where, n, len(m[1]), len(m[1]) + len(m[3]), 'hd61700Mnemonic')
    endif
  endfor
endfor

" A modeline names the file type, with modelines switched off as well
set nomodeline
execute 'edit ' . fnameescape($HDAS_MODELINE)
if &filetype !=# 'hd61700'
  call add(s:failures, $HDAS_MODELINE . ': file type ' . &filetype . ' instead of hd61700')
endif

call add(s:failures, printf('%d checks of %d examples (%d lines) done, %d failures',
      \ s:checks - 1, len(split($HDAS_EXAMPLES)), s:lines, len(s:failures)))
call writefile(s:failures, $HDAS_RESULT)
if len(s:failures) > 1
  cquit
endif
qall!
