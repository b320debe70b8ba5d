% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## -*- texinfo -*-
## @deftypefn  {} {@var{x} =} dravik_input (@var{h}, @var{n})
## @deftypefnx {} {@var{x} =} dravik_input (@var{h})
## The next @var{n} inputs of the running algorithm, as a recorded row vector.
##
## @var{h} is the handle the algorithm was called with.  Inputs are handed out
## in the order of the data point; without @var{n}, all inputs are taken
## (the data size of the evaluation).  Asking for more inputs than the data
## point has is an error of the algorithm ("Input size mismatch!"), reported
## when the run ends.
##
## @example
## d = Dravik (@@(h) dravik_output (sum (dravik_input (h))), "measure", 0);
## assert (d.evaluate ([1 2 3]), 6)
## @end example
## @seealso{dravik_output, dravik_constant, Dravik, dravik_value}
## @end deftypefn

function x = dravik_input (h, n)
  persistent proto;
  if (isempty (proto))
    proto = __dravik_codes__ ();
  endif
  if (nargin < 1)
    print_usage ();
  endif
  try
    available = dravik (h, proto.record.input_count);
  catch err
    __dravik_outside_run__ (err, "dravik_input");
  end_try_catch
  if (nargin < 2)
    n = available;
  elseif (! (isnumeric (n) && isreal (n) && isscalar (n) && n >= 0 && n == fix (n)))
    error ("dravik:badInputCount",
           "dravik_input: the number of inputs must be a whole number >= 0");
  elseif (n > available)
    ## Checked before the loop: each input beyond the data point would be
    ## a failed call of its own.
    error ("dravik:inputSizeMismatch",
           "Input size mismatch! The data point has %d values; the algorithm asked for %d.",
           available, n);
  endif
  n = double (n);
  s = __dravik_state__ ("get", h);
  ## Graph mode needs no reference counting; unknown contexts get it, since
  ## the calls it adds are harmless in graph mode.
  rc = (s.kind != 0 && s.kind != 2);
  t = s.run;
  ## All n inputs in one host call; a refused call answers a scalar 0 (the
  ## module raises its failure when the run ends).
  [nodes, vals] = dravik (h, proto.record.input_array, n);
  if (numel (nodes) != n || numel (vals) != n)
    nodes = zeros (1, n);
    vals = zeros (1, n);
  endif
  ## The first input of a run (node 1 under the run's tag) begins a new run.
  if (n > 0 && (rem (nodes(1), proto.node_tag_unit) == 1 || isempty (t)))
    ## Input 1 begins a new run: values of earlier runs may no longer
    ## release store columns, and the new run is not yet marked.
    if (! isempty (t))
      t.active = false;
    endif
    t = __dravik_run__ ();
    s.run = t;
    __dravik_state__ ("set", h, s);
  endif
  keep = [];
  if (rc && n > 0)
    keep = __dravik_keeper__ (h, nodes, t);
  endif
  x = dravik_value (h, nodes, vals, keep, t, rc);
endfunction

%!test
%! d = Dravik (@(h) dravik_output (sum (dravik_input (h))), "measure", 0);
%! assert (d.evaluate ([1 2 3]), 6)

%!error <Input size mismatch> Dravik (@(h) dravik_output (sum (dravik_input (h, 3))), "measure", 0).evaluate ([1 2])
