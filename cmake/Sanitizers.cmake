# VF_SANITIZE: ON for AddressSanitizer with UndefinedBehaviorSanitizer, "thread" for
# ThreadSanitizer, which cannot share a process with them.
if(VF_SANITIZE STREQUAL "thread")
  set(_vf_san -fsanitize=thread -fno-omit-frame-pointer)
  add_compile_options(${_vf_san})
  add_link_options(${_vf_san})
elseif(VF_SANITIZE)
  set(_vf_san -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_compile_options(${_vf_san})
  add_link_options(${_vf_san})
endif()
