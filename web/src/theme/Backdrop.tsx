// The three decorative glows over the page gradient; they never take pointer input. Each is an
// ellipse half the window's size in a palette colour at 18 % (the blue one 8 %), blurred by
// 150-160 px, drawn as a gradient (`glow-backdrop` in theme.css) whose peak is the opacity.
export function Backdrop() {
  return (
    <div aria-hidden="true" className="pointer-events-none absolute inset-0 overflow-hidden">
      <div className="glow-backdrop top-[calc(-10%-330px)] left-[calc(-10%-330px)] opacity-14 [--glow:var(--color-cyan-500)]" />
      <div className="glow-backdrop right-[calc(-10%-330px)] bottom-[calc(-10%-330px)] opacity-14 [--glow:var(--color-purple-500)]" />
      <div className="glow-backdrop top-[calc(25%-330px)] left-[calc(25%-330px)] opacity-6 [--glow:var(--color-blue-500)]" />
    </div>
  );
}
