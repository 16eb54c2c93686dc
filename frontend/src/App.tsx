export function App() {
  return (
    <main className="app">
      <h1>Velmora</h1>
    </main>
  );
}
