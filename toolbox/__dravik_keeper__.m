## __dravik_keeper__: internal, the owner of one store column.

classdef __dravik_keeper__ < handle
  ## -*- texinfo -*-
  ## @deftypefn {} {@var{k} =} __dravik_keeper__ (@var{h}, @var{index}, @var{run})
  ## Internal: the owner of one store column of the matrix analysis.
  ##
  ## Each recorded value element of a matrix-mode run holds a keeper.  Copies of
  ## the value share the keeper (it is a handle), so the keeper dies exactly when
  ## the last copy of the element dies; its destructor then tells the module
  ## through recording code 11 that the column is free.  Nothing is sent when
  ## the run that made the column is over.
  ##
  ## @example
  ## k = __dravik_keeper__ (struct ("Dravik_ptr", zeros (4, 1)), 3, []);
  ## assert (k.index, 3)
  ## @end example
  ## @end deftypefn
  properties
    h
    index
    run
  endproperties
  methods
    function obj = __dravik_keeper__ (h, index, run)
      obj.h = h;
      obj.index = index;
      obj.run = run;
    endfunction
    function delete (obj)
      ## Without a run token nothing may be released.
      try
        if (! isempty (obj.run) && obj.run.active)
          dravik (obj.h, 11, obj.index);
        endif
      catch
        ## The context is gone or no longer running: nothing to release.
      end_try_catch
    endfunction
  endmethods
endclassdef

%!test
%! k = __dravik_keeper__ (struct ("Dravik_ptr", zeros (4, 1)), 3, []);
%! assert (k.index, 3)
