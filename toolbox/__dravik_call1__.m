## -*- texinfo -*-
## @deftypefn {} {} __dravik_call1__ (@var{h})
## Internal: runs the first algorithm of a context given as a function handle.
##
## The module calls algorithms by name; a @code{Dravik} object made from a
## function handle names this function, which looks the handle up by the
## context's identity and calls it with @var{h}.
##
## @example
## d = Dravik (@@(h) dravik_output (prod (dravik_input (h, 2))), "measure", 0);
## assert (d.evaluate ([3 4]), 12)
## @end example
## @end deftypefn

function __dravik_call1__ (h)
  s = __dravik_state__ ("get", h);
  if (numel (s.algs) < 1 || isempty (s.algs{1}))
    error ("dravik:noAlgorithm", "No algorithm handle is registered for this context");
  endif
  try
    feval (s.algs{1}, h);
  catch err
    ## The module only learns that the algorithm failed; keep the error so
    ## that the Dravik object can raise it as it was.
    s = __dravik_state__ ("get", h);
    s.error = err;
    __dravik_state__ ("set", h, s);
    rethrow (err);
  end_try_catch
endfunction

%!test
%! d = Dravik (@(h) dravik_output (prod (dravik_input (h, 2))), "measure", 0);
%! assert (d.evaluate ([3 4]), 12)
