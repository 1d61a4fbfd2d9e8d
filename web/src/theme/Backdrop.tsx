// The three decorative glows over the page gradient; they never take pointer input.
export function Backdrop() {
  return (
    <div aria-hidden="true" className="pointer-events-none absolute inset-0 overflow-hidden">
      <div className="absolute top-[-10%] left-[-10%] h-1/2 w-1/2 rounded-full bg-cyan-500/18 blur-[150px]" />
      <div className="absolute right-[-10%] bottom-[-10%] h-1/2 w-1/2 rounded-full bg-purple-500/18 blur-[150px]" />
      <div className="absolute top-1/4 left-1/4 h-1/2 w-1/2 rounded-full bg-blue-500/8 blur-[160px]" />
    </div>
  );
}
