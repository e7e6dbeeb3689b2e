// The entry point of every timer tick (timer.cpp): it runs the tick through vf_timer_dispatch,
// which answers the module hold still to be freed or null, and ends, when there is one, with a jump
// into FreeLibrary instead of a return, so FreeLibrary returns straight to the system's dispatcher
// and no instruction of the module runs after its last reference is gone.

#if defined(__x86_64__)
// The four arguments arrive in registers and go on unchanged; the stack is as it came when the jump
// leaves, so FreeLibrary returns to the dispatcher, its result in the ignored return register.
  .text
  .p2align 4
  .globl vf_timer_entry
  .def vf_timer_entry; .scl 2; .type 32; .endef
  .seh_proc vf_timer_entry
vf_timer_entry:
  subq $40, %rsp
  .seh_stackalloc 40
  .seh_endprologue
  call vf_timer_dispatch
  addq $40, %rsp
  testq %rax, %rax
  jz 1f
  movq %rax, %rcx
  jmp *vf_free_library(%rip)
1:
  ret
  .seh_endproc

#elif defined(__i386__)
// stdcall: the callee removes the four arguments (16 bytes). For the jump into FreeLibrary, which
// removes one, the return address moves into the third argument's place and the module handle into
// the fourth's, so FreeLibrary's own return leaves the stack as the dispatcher expects.
  .text
  .p2align 4
  .globl vf_timer_entry
  .def vf_timer_entry; .scl 2; .type 32; .endef
vf_timer_entry:
  pushl 16(%esp)
  pushl 16(%esp)
  pushl 16(%esp)
  pushl 16(%esp)
  call vf_timer_dispatch
  testl %eax, %eax
  jz 1f
  movl (%esp), %ecx
  movl %ecx, 12(%esp)
  movl %eax, 16(%esp)
  addl $12, %esp
  jmp *vf_free_library
1:
  ret $16

#else
#error "the timer entry point is written for x86 and x86-64"
#endif
